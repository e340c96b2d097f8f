"""End to end on the real game: a statistics run with requests and a comment, the hardware facts, pause
listeners of two connections and the pause signals of a headless run."""

import asyncio
import csv
import glob
import io
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import ask, connect, receive  # noqa: E402

game = None


async def command(ws, message_id, name, **members):
    request = {"messageId": message_id, "commandName": name}
    request.update(members)
    reply = json.loads(await ask(ws, request))
    assert reply["messageId"] == message_id and reply["error"] is None, reply
    return json.loads(reply["data"])


def check_pause_pushes_reach_the_last_listener_only():
    async def run():
        async with connect(game) as first, connect(game) as second:
            assert await command(first, "a", "addNotificationListener", notificationType=2) == "Ok"
            assert await command(second, "b", "addNotificationListener", notificationType=2) == "Ok"
            game.process.send_signal(signal.SIGUSR1)
            paused = json.loads(await receive(second))
            game.process.send_signal(signal.SIGUSR2)
            resumed = json.loads(await receive(second))
            for push, data in [(paused, "true"), (resumed, "false")]:
                assert push == {"messageId": None, "commandName": "notifyApplicationPaused", "error": None,
                                "data": data, "isCompressed": False}, push
            # The first connection was pushed nothing: its next message is the reply to its next request.
            assert await command(first, "c", "removeNotificationListener", notificationType=2) == "Ok"
            game.process.send_signal(signal.SIGUSR1)
            game.process.send_signal(signal.SIGUSR2)
            assert await command(second, "d", "comment", comment='a "quoted", text') == "Ok"
    asyncio.run(run())


STATS_TIMEOUT = 60.0


def check_statistics_rows():
    async def run():
        async with connect(game) as ws:
            assert await command(ws, "s1-start", "startStats") == "Ok"
            await command(ws, "s2-scene", "getCurrentScene")
            assert await command(ws, "s3", "comment", comment='a "quoted", text') == "Ok"
            deadline = time.monotonic() + STATS_TIMEOUT
            while True:
                rows = list(csv.reader(io.StringIO(await command(ws, "q", "queryStats", startIndex=0))))
                if len(rows) >= 3:
                    break
                assert time.monotonic() < deadline, rows
                await asyncio.sleep(0.25)
            stopped = list(csv.reader(io.StringIO(await command(ws, "s4", "stopStats"))))
        header, first = rows[0], rows[1]
        assert len(header) == 52 and header[0] == "Time" and header[-1] == "Comment", header
        assert all(len(row) == 52 for row in rows[1:]), rows
        # The requests of the first window, "q" polls included, and the comment unchanged.
        assert first[1].startswith("getCurrentScene;comment"), first[1]
        assert first[2].startswith("s2;s3"), first[2]
        assert first[51] == 'a "quoted", text', first[51]
        assert first[45:51] == ["-1", "-1", "-1", "0", "0", "0"], first[45:51]
        assert stopped[:len(rows)] == rows, (stopped, rows)
        files = glob.glob(os.path.join(game.persistent_folder, "GameStats", "stats_*.csv"))
        assert len(files) == 1, files
    asyncio.run(run())


def check_hardware_spec():
    async def run():
        async with connect(game) as ws:
            hardware = await command(ws, "h", "getHardwareSpec")
        assert list(hardware) == ["cpu", "cpuCore", "systemMemory", "graphicsAPI", "graphicsDeviceName", "vram",
                              "maxTextureSize", "shaderLevel", "resolution", "refreshRate", "os", "deviceType",
                              "deviceModel", "manufacturer", "brand", "product", "model", "generation"], hardware
        assert hardware["resolution"] == "1080x1920" and hardware["deviceType"] == "Desktop", hardware
        # Headless with the server on, the offscreen renderer is attached.
        assert hardware["graphicsAPI"] == "SDL software" and hardware["refreshRate"] == 0, hardware
        assert hardware["cpuCore"] > 0 and hardware["systemMemory"] > 0 and hardware["generation"] is None, hardware
        assert [hardware[k] for k in ("manufacturer", "brand", "product", "model")] == ["", "", "", ""], hardware
    asyncio.run(run())


def main():
    global game
    executable = harness.executable_from_argv()
    game = harness.track(harness.GameProcess(executable))
    status = 1
    try:
        game.start()
        status = harness.run_checks([check_statistics_rows, check_hardware_spec,
                                     check_pause_pushes_reach_the_last_listener_only])
        if status == 0 and game.terminate() != 0:
            status = 1
    except Exception:  # noqa: BLE001
        import traceback
        traceback.print_exc()
    finally:
        if status != 0:
            print("---- game log (last 4000 characters) ----\n" + game.log()[-4000:])
        harness.untrack(game)
    return status


if __name__ == "__main__":
    sys.exit(main())
