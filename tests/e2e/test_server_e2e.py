"""End to end: the game headless with its test server, driven by a real WebSocket client."""

import asyncio
import json
import os
import re
import socket
import sys
import tempfile

import websockets

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import ask, connect, raw_http, receive, upgrade_request  # noqa: E402

ENVELOPE = ["messageId", "commandName", "error", "data", "isCompressed"]
KR_OBJECT = ["name", "id", "x", "y", "z", "mobileY", "type", "enabled", "worldX", "worldY", "worldZ", "idCamera",
             "transformParentId", "transformId"]
MAX_MESSAGE = 8 << 20
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

game = None


def pairs(text):
    """The members of a JSON object text, in the order they were written."""
    return json.loads(text, object_pairs_hook=lambda items: items)


def check_start_line_and_port_file():
    log = game.log()
    assert f"WebSocket server started at ws://127.0.0.1:{game.port}\n" in log, log
    assert 0 < game.port < 65536


def check_get_current_scene():
    async def run():
        async with connect(game) as ws:
            raw = await ask(ws, '{"messageId":"scene-1","commandName":"getCurrentScene"}')
            assert "\n" not in raw, raw
            members = pairs(raw)
            assert [k for k, _ in members] == ENVELOPE, raw
            reply = dict(members)
            assert reply["messageId"] == "scene-1" and reply["commandName"] == "getCurrentScene", raw
            assert reply["error"] is None and reply["isCompressed"] is False, raw
            # data is the JSON text of the result: parsed a second time it is the scene's description.
            assert isinstance(reply["data"], str), raw
            scene_members = pairs(reply["data"])
            assert [k for k, _ in scene_members] == KR_OBJECT, reply["data"]
            scene = dict(scene_members)
            assert scene["type"] == "EngineScene" and scene["enabled"] is True, scene
            assert isinstance(scene["name"], str) and scene["name"], scene
            for key in KR_OBJECT:
                if key not in ("name", "type", "enabled"):
                    assert scene[key] == 0, (key, scene)
    asyncio.run(run())


def check_burst_answered_in_order():
    async def run():
        async with connect(game) as a, connect(game) as b:
            # Interleaved from two connections: one command runs per frame, in arrival order, and each reply
            # goes back to the connection that asked.
            for i in range(20):
                await (a if i % 2 == 0 else b).send(json.dumps({"messageId": f"m{i}", "commandName": "getCurrentScene"}))
            got_a = [json.loads(await receive(a))["messageId"] for _ in range(10)]
            got_b = [json.loads(await receive(b))["messageId"] for _ in range(10)]
            assert got_a == [f"m{i}" for i in range(0, 20, 2)], got_a
            assert got_b == [f"m{i}" for i in range(1, 20, 2)], got_b
    asyncio.run(run())


def replies_in_order(replies, ids):
    """Checks that the replies answer `ids` in that order, each run or refused for the full queue; returns how
    many were refused."""
    got = [r["messageId"] for r in replies]
    assert got == ids, got
    refused = 0
    for r in replies:
        if r["error"] is not None:
            assert r["error"]["type"] == "couldNotPerformOperation", r
            assert "queue is full" in r["error"]["message"], r
            refused += 1
    return refused


def check_burst_on_one_connection_keeps_its_order():
    async def run():
        async with connect(game) as ws:
            # More than the queue holds, sent without waiting: those that find it full are answered behind the
            # earlier replies, never before them.
            ids = [f"b{i}" for i in range(150)]
            for i in ids:
                await ws.send(json.dumps({"messageId": i, "commandName": "getCurrentScene"}))
            replies = [json.loads(await receive(ws, timeout=60)) for _ in ids]
            refused = replies_in_order(replies, ids)
            assert refused > 0, "the burst never filled the queue"
            assert refused <= 50, refused
    asyncio.run(run())


def check_bursts_on_many_connections_keep_each_order():
    async def run():
        sockets = await asyncio.gather(*[connect(game) for _ in range(50)])
        try:
            async def burst(n, ws):
                for k in range(5):
                    await ws.send(json.dumps({"messageId": f"c{n}-{k}", "commandName": "getCurrentScene"}))

            async def collect(n, ws):
                return [json.loads(await receive(ws, timeout=60)) for _ in range(5)]

            await asyncio.gather(*[burst(n, ws) for n, ws in enumerate(sockets)])
            results = await asyncio.gather(*[collect(n, ws) for n, ws in enumerate(sockets)])
            refused = 0
            for n, replies in enumerate(results):
                refused += replies_in_order(replies, [f"c{n}-{k}" for k in range(5)])
            assert refused > 0, "250 requests at once never filled the queue"
        finally:
            await asyncio.gather(*[ws.close() for ws in sockets])
    asyncio.run(run())


def check_one_connection_past_the_cap_is_refused():
    async def run():
        sockets = []
        # Connections closed by earlier checks may take a moment to free their places.
        for attempt in range(100):
            try:
                sockets.append(await connect(game))
            except websockets.exceptions.InvalidStatusCode as e:
                assert e.status_code == 503 and attempt < 99, e.status_code
                await asyncio.sleep(0.05)
                continue
            if len(sockets) == 64:
                break
        assert len(sockets) == 64
        try:
            try:
                extra = await connect(game)
            except websockets.exceptions.InvalidStatusCode as e:
                assert e.status_code == 503, e.status_code
            else:
                await extra.close()
                raise AssertionError("a 65th connection was accepted")
            for ws in (sockets[0], sockets[-1]):
                reply = json.loads(await ask(ws, {"messageId": "cap", "commandName": "getCurrentScene"}))
                assert reply["error"] is None, reply
            # Once one closes, its place is free again.
            await sockets.pop().close()
            for attempt in range(100):
                try:
                    sockets.append(await connect(game))
                    break
                except websockets.exceptions.InvalidStatusCode as e:
                    assert e.status_code == 503 and attempt < 99, e.status_code
                    await asyncio.sleep(0.05)
        finally:
            await asyncio.gather(*[ws.close() for ws in sockets])
    asyncio.run(run())
    assert game.wait_log("WebSocket upgrade refused (503): the server already holds its 64 connections."), \
        game.log()[-2000:]


def check_null_and_unknown_name():
    async def run():
        async with connect(game) as ws:
            null = json.loads(await ask(ws, "null"))
            assert null["messageId"] is None and null["commandName"] == "invalidCommand", null
            assert null["error"]["type"] == "invalidCommand" and null["data"] is None, null
            unknown = json.loads(await ask(ws, {"messageId": "u1", "commandName": "noSuchCommand"}))
            assert unknown["messageId"] == "u1" and unknown["commandName"] == "noSuchCommand", unknown
            assert unknown["error"]["type"] == "invalidCommand", unknown
            assert unknown["error"]["message"] == "Command `noSuchCommand` not found.", unknown
    asyncio.run(run())


def expect_refused(status, **kwargs):
    async def run():
        try:
            ws = await connect(game, **kwargs)
        except websockets.exceptions.InvalidStatusCode as e:
            assert e.status_code == status, (e.status_code, kwargs)
            return
        await ws.close()
        raise AssertionError(f"the upgrade was accepted: {kwargs}")
    asyncio.run(run())


def check_refused_upgrades():
    expect_refused(401, token=None)
    expect_refused(401, token="not-the-token")
    expect_refused(403, origin="http://127.0.0.1")
    expect_refused(404, path="/other")
    # A browser page reached through a rebound DNS name sends its own Host; plain sockets can send any.
    assert raw_http(game.port, upgrade_request(game.port, host=f"evil.example:{game.port}", token=game.token)) == 403
    assert raw_http(game.port, upgrade_request(game.port, host="127.0.0.1:1", token=game.token)) == 403
    assert raw_http(game.port, upgrade_request(game.port, path="/", token=game.token)) == 404
    # "localhost" with the bound port is a local driver too.
    assert raw_http(game.port, upgrade_request(game.port, host=f"localhost:{game.port}", token=game.token)) == 101


def check_oversize_message_closes_with_1009():
    async def run():
        async with connect(game) as ws:
            try:
                # The frame header already tells the size: the close may come while the message is sent.
                await ws.send("x" * (MAX_MESSAGE + 1))
                await receive(ws)
            except websockets.exceptions.ConnectionClosed as e:
                code = e.rcvd.code if e.rcvd else None
                assert code == 1009, code
            else:
                raise AssertionError("the connection stayed open")
        # The server goes on.
        async with connect(game) as ws:
            assert json.loads(await ask(ws, {"messageId": "after", "commandName": "getCurrentScene"}))["error"] is None
        # A message of exactly the limit still gets its (error) reply.
        async with connect(game) as ws:
            reply = json.loads(await ask(ws, "y" * MAX_MESSAGE, timeout=60))
            assert reply["error"]["type"] == "invalidCommand", reply["error"]
    asyncio.run(run())
    assert game.wait_log("KrAutomation WebSocketBehaviour Close: 1009"), game.log()[-2000:]
    assert "[warning] KrAutomation WebSocketBehaviour Error:" in game.log()


def check_command_line():
    status, out, err = harness.run_briefly(game.executable, ["--help"])
    assert status == 0 and err == "", (status, err)
    for flag in ["--help", "--headless", "--seconds", "--log-level", "--test-server", "--test-server-host",
                 "--test-server-port", "--test-server-port-file", "--scene"]:
        assert f"  {flag} " in out, (flag, out)
    assert harness.TOKEN_VARIABLE in out
    # Each bad command line: a non-zero exit and one line that names the problem.
    for args, says in [(["--bogus"], "unknown option '--bogus'"),
                       (["--seconds"], "--seconds needs a value"),
                       (["--seconds", "soon"], "--seconds needs a number"),
                       (["--headless=yes"], "--headless takes no value"),
                       (["--test-server", "--test-server-port=70000"], "from 0 to 65535"),
                       (["--test-server-port", "0"], "need --test-server"),
                       (["--log-level", "loud"], "unknown log level")]:
        status, out, err = harness.run_briefly(game.executable, args)
        assert status == 2 and err.count("\n") == 1 and says in err, (args, status, err)


def check_runs_without_the_server_and_refuses_bad_settings():
    status, out, err = harness.run_briefly(game.executable, ["--headless", "--seconds", "0.5"])
    assert status == 0, (status, err)
    assert "WebSocket" not in out + err, err
    # A host that is not loopback: one clear line, a non-zero exit, nothing started.
    status, out, err = harness.run_briefly(game.executable, ["--test-server", "--test-server-host", "0.0.0.0"])
    assert status != 0 and err.count("\n") == 1 and "loopback" in err and "WebSocket" not in err, (status, err)
    # The port the running game holds is in use: the second one says why and exits non-zero.
    status, out, err = harness.run_briefly(game.executable, ["--test-server", "--test-server-port", str(game.port)])
    assert status != 0, (status, err)
    assert "The test server could not start: cannot listen at" in err, err


def check_fixture_scene_in_place_of_the_game():
    fixture = harness.track(harness.GameProcess(game.executable, ["--scene", "Scenes/E2eFixture"],
                                                env={"KR_DATA_DIR": FIXTURES}))
    try:
        fixture.start()

        async def run():
            async with connect(fixture) as ws:
                # The server starts first, so that it also sees the scene come; ask until it is there.
                name = None
                for attempt in range(200):
                    reply = json.loads(await ask(ws, {"messageId": str(attempt), "commandName": "getCurrentScene"}))
                    name = json.loads(reply["data"])["name"]
                    if name == "E2eFixture":
                        return
                    await asyncio.sleep(0.05)
                raise AssertionError(f"the scene is still {name!r}")
        asyncio.run(run())
        assert fixture.terminate() == 0, fixture.log()
        assert 'in the scene "E2eFixture", until asked to quit' in fixture.log(), fixture.log()[-1000:]
    finally:
        harness.untrack(fixture)
    # A scene that is not there ends the run with the reason; a key that could leave the data folder is refused.
    status, out, err = harness.run_briefly(game.executable, ["--scene", "Scenes/Missing", "--seconds", "1"],
                                           env={"KR_DATA_DIR": FIXTURES})
    assert status == 1 and "the scene 'Scenes/Missing' could not be loaded" in err, (status, err)
    status, out, err = harness.run_briefly(game.executable, ["--scene", "../Scenes/E2eFixture"])
    assert status == 2 and err.count("\n") == 1, (status, err)


def check_games_keep_their_files_in_the_test_folder():
    # With HOME pointing at an empty folder, a run started by the harness leaves the user's data folders alone:
    # its files go to the folders the harness gave it.
    with tempfile.TemporaryDirectory(prefix="kr_e2e_home_") as home:
        status, out, err = harness.run_briefly(game.executable, ["--headless", "--seconds", "1"],
                                               env={"HOME": home, "XDG_DATA_HOME": ""})
        assert status == 0, (status, err)
        share = os.path.join(home, ".local", "share")
        for name in ("magic_academy", "magic_academy_cloud"):
            assert not os.path.exists(os.path.join(share, name)), name
    assert game.persistent_folder.startswith(game.folder.name)
    assert game.cloud_folder.startswith(game.folder.name)
    assert os.path.isdir(game.persistent_folder) and os.path.isdir(game.cloud_folder)


def check_token_never_logged():
    assert game.token not in game.log()


def check_sigterm_quits_cleanly():
    async def run():
        ws = await connect(game)
        assert json.loads(await ask(ws, {"messageId": "last", "commandName": "getCurrentScene"}))["error"] is None
        status = await asyncio.get_running_loop().run_in_executor(None, game.terminate)
        assert status == 0, (status, game.log()[-3000:])
        try:
            await receive(ws)
        except websockets.exceptions.ConnectionClosed as e:
            code = e.rcvd.code if e.rcvd else None
            assert code == 1001, code
        else:
            raise AssertionError("the connection stayed open after the game quit")
    asyncio.run(run())
    log = game.log()
    assert "[info] WebSocket server stopped.\n" in log, log[-3000:]
    assert "[error]" not in log, log
    assert "Operation canceled" not in log, "the server's own close is no connection error"
    assert re.search(r"Ran \d+ frames headless .* until asked to quit", log), log[-1000:]
    # Nothing listens any more.
    with socket.socket() as s:
        s.settimeout(5)
        assert s.connect_ex(("127.0.0.1", game.port)) != 0


def main():
    global game
    executable = harness.executable_from_argv()
    game = harness.track(harness.GameProcess(executable))
    try:
        game.start()
        status = harness.run_checks([
            check_start_line_and_port_file,
            check_get_current_scene,
            check_burst_answered_in_order,
            check_burst_on_one_connection_keeps_its_order,
            check_bursts_on_many_connections_keep_each_order,
            check_one_connection_past_the_cap_is_refused,
            check_null_and_unknown_name,
            check_refused_upgrades,
            check_oversize_message_closes_with_1009,
            check_command_line,
            check_runs_without_the_server_and_refuses_bad_settings,
            check_fixture_scene_in_place_of_the_game,
            check_games_keep_their_files_in_the_test_folder,
            check_token_never_logged,
            check_sigterm_quits_cleanly,
        ])
    except Exception:  # noqa: BLE001
        import traceback
        traceback.print_exc()
        status = 1
    finally:
        if status != 0:
            print("---- game log (last 4000 characters) ----\n" + game.log()[-4000:])
        harness.untrack(game)
    return status


if __name__ == "__main__":
    sys.exit(main())
