"""End to end: the game's own commands on the real game. Game A, first launched under a Korean locale in its
folder, ends; game B is sent A's save through "reloadUserData" and restarts on it (the academy's scene goes
and comes back, the language becomes A's); damaged saves leave B's folder as it was; the fixed answers and the
service identifiers; and on the fixture scene, where there is no game root, the answers that need one."""

import asyncio
import base64
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import ask, connect, receive  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
ACADEMY_TIMEOUT = 90.0

executable = None
counter = 0


async def command(ws, name, **members):
    """Sends one command and returns (error or None, parsed data)."""
    global counter
    counter += 1
    request = {"messageId": f"m{counter}", "commandName": name}
    request.update(members)
    reply = json.loads(await ask(ws, request))
    assert reply["messageId"] == f"m{counter}", reply
    data = reply["data"]
    if data is not None:
        data = json.loads(data)
    return reply["error"], data


async def wait_for_academy(ws, game):
    deadline = time.monotonic() + ACADEMY_TIMEOUT
    while True:
        error, scene = await command(ws, "getCurrentScene")
        if error is None and scene["name"] == "InGameTycoon":
            return
        assert time.monotonic() < deadline, "the academy never came:\n" + game.log()[-3000:]
        await asyncio.sleep(0.25)


def folder_state(folder):
    """Every file under `folder` with its bytes."""
    state = {}
    for parent, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                state[os.path.relpath(path, folder)] = f.read()
    return state


_save = None


def first_launch_save():
    """The save of a game first launched under a Korean locale, after a normal end (made once)."""
    global _save
    if _save is None:
        _save = _first_launch()
    return _save


def _first_launch():
    a = harness.track(harness.GameProcess(executable, env={"LANG": "ko", "LC_ALL": "ko"}))
    try:
        a.start()

        async def run():
            async with connect(a) as ws:
                await wait_for_academy(ws, a)
        asyncio.run(run())
        assert a.terminate() == 0, a.log()[-3000:]
        with open(os.path.join(a.persistent_folder, "Master.dat"), "rb") as f:
            return f.read()
    finally:
        harness.untrack(a)


def check_reload_restarts_on_another_save():
    save = first_launch_save()
    b = harness.track(harness.GameProcess(executable, env={"LANG": "C", "LC_ALL": "C"}))
    try:
        b.start()
        staging = os.path.join(b.persistent_folder, "Master.dat.backup")

        async def run():
            async with connect(b) as ws:
                await wait_for_academy(ws, b)
                # Damaged saves are refused before anything is written.
                before = folder_state(b.persistent_folder)
                error, _ = await command(ws, "reloadUserData", userdata="not base64 at all!")
                assert error is not None and error["type"] == "unknownError", error
                half = base64.b64encode(save[:len(save) // 2]).decode("ascii")
                error, _ = await command(ws, "reloadUserData", userdata=half)
                assert error is not None and error["type"] == "unknownError", error
                assert folder_state(b.persistent_folder) == before

                for kind in (0, 1):
                    error, data = await command(ws, "addNotificationListener", notificationType=kind)
                    assert (error, data) == (None, "Ok"), (error, data)
                error, data = await command(ws, "reloadUserData", userdata=base64.b64encode(save).decode("ascii"))
                assert (error, data) == (None, "Ok"), (error, data)
                log_at_reply = len(b.log())
                pushes = []
                while len(pushes) < 2:
                    push = json.loads(await receive(ws, timeout=60))
                    if push["commandName"] in ("notifyUnloadScene", "notifyLoadScene") and push["data"]:
                        scene = json.loads(push["data"])
                        if scene["name"] == "InGameTycoon":
                            pushes.append(push["commandName"])
                assert pushes == ["notifyUnloadScene", "notifyLoadScene"], pushes
                await wait_for_academy(ws, b)
                return log_at_reply
        log_at_reply = asyncio.run(run())
        assert b.wait_log("Lang ko"), b.log()[-3000:]
        assert "Lang ko" in b.log()[log_at_reply:], "the language comes with the loaded save"
        assert "product name Magic Academy" in b.log()
        assert not os.path.exists(staging), "the load took the staged save"
        assert b.terminate() == 0, b.log()[-3000:]
    finally:
        harness.untrack(b)


def check_fixed_answers_on_the_real_game():
    game = harness.track(harness.GameProcess(executable))
    try:
        game.start()

        async def run():
            async with connect(game) as ws:
                await wait_for_academy(ws, game)
                assert await command(ws, "getIapList") == (None, [])
                assert await command(ws, "getPurchasePackages") == (None, [])
                assert await command(ws, "openPopupMailBox", backendUserId="someone") == (None, "Ok")
                assert await command(ws, "getAppsflyerID") == (None, None)
                assert await command(ws, "getCertificateFingerprint") == (None, None)
                error, info = await command(ws, "getAdInfo")
                assert error is None and info.startswith("[KrMaxProp] === Rewarded Ads Info ===\n"), info
                assert "[KrMaxProp] === Interstitial Ads Info ===" in info, info
                assert await command(ws, "showAd", adType="Rewarded") == (None, "Ok")
                assert await command(ws, "showAd", adType="Interstitial") == (None, "Ok")
                error, _ = await command(ws, "getFirebaseID")
                assert error is not None and error["type"] == "nullReferenceException", error
                error, _ = await command(ws, "getObjectComponentProperty")
                assert error is not None and error["type"] == "invalidCommand", error
        asyncio.run(run())
        assert game.terminate() == 0, game.log()[-3000:]
    finally:
        harness.untrack(game)


def check_no_root_on_the_fixture_scene():
    save = first_launch_save()
    fixture = harness.track(harness.GameProcess(executable, ["--scene", "Scenes/E2eFixture"],
                                                env={"KR_DATA_DIR": FIXTURES}))
    try:
        fixture.start()

        async def run():
            async with connect(fixture) as ws:
                for attempt in range(400):
                    _, scene = await command(ws, "getCurrentScene")
                    if scene["name"] == "E2eFixture":
                        break
                    await asyncio.sleep(0.05)
                error, _ = await command(ws, "getAdInfo")
                assert error is not None and error["type"] == "nullReferenceException", error
                # A save that passes its check meets the missing root.
                error, _ = await command(ws, "reloadUserData", userdata=base64.b64encode(save).decode("ascii"))
                assert error is not None and error["type"] == "nullReferenceException", error
        asyncio.run(run())
        assert fixture.terminate() == 0, fixture.log()[-3000:]
    finally:
        harness.untrack(fixture)


def main():
    global executable
    executable = harness.executable_from_argv()
    return harness.run_checks([
        check_fixed_answers_on_the_real_game,
        check_no_root_on_the_fixture_scene,
        check_reload_restarts_on_another_save,
    ])


if __name__ == "__main__":
    sys.exit(main())
