"""End to end: clicks, screenshots and the scene report over the fixture scene, then the report of the real
game."""

import asyncio
import base64
import gzip
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import ask, connect, receive  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
# How long the real game may take to show its first stage on a loaded machine.
STAGE_TIMEOUT = 90.0
# The fixture's panel: #2040C0, in the bottom left corner of the overlay canvas.
PANEL_COLOUR = (0x20, 0x40, 0xC0)

fixture = None
executable = None
counter = 0


def data_of(reply):
    """The reply's data, unpacked when it travels compressed and read as JSON."""
    data = reply["data"]
    if data is None:
        return None
    if reply["isCompressed"]:
        data = gzip.decompress(base64.b64decode(data)).decode("utf-8")
    return json.loads(data)


async def command(ws, name, **members):
    """Sends one command; returns its first reply and that reply's data."""
    global counter
    counter += 1
    request = {"messageId": f"m{counter}", "commandName": name}
    request.update(members)
    reply = json.loads(await ask(ws, request))
    assert reply["messageId"] == f"m{counter}", reply
    return reply, data_of(reply)


def path(text, kind):
    """One step at any depth with one selector: kind 1 a name, 2 a function, 3 a property."""
    return [{"Selector": "//", "Type": 1, "Selectors": [{"Selector": text, "Type": kind}]}]


async def find(ws, text, kind=1):
    reply, data = await command(ws, "findObjects", objectConditions=path(text, kind), cameraConditions=[],
                                enabled=True)
    assert reply["error"] is None, reply
    return data


async def click(ws, target):
    """One click with wait: the target's description at once, then "Finished" with the same messageId."""
    reply, data = await command(ws, "clickElement", KrObject={"id": target["id"]}, count=1, interval=0, wait=True)
    assert reply["error"] is None and data["id"] == target["id"], reply
    finished = json.loads(await receive(ws))
    assert finished["messageId"] == reply["messageId"] and data_of(finished) == "Finished", finished


async def wait_for_scene(ws, name):
    for attempt in range(400):
        _, scene = await command(ws, "getCurrentScene")
        if scene["name"] == name:
            return
        await asyncio.sleep(0.05)
    raise AssertionError(f"the scene {name} never came")


def on_fixture(body):
    async def run():
        async with connect(fixture) as ws:
            await wait_for_scene(ws, "E2eFixture")
            await body(ws)
    asyncio.run(run())


async def item_names(ws):
    return [o["name"] for o in await find(ws, "contains(@name,: )", 2)]


def check_clicks_on_the_dropdown():
    async def body(ws):
        colours = (await find(ws, "Colours"))[0]
        assert await item_names(ws) == []
        await click(ws, colours)
        assert await item_names(ws) == ["Item 0: Red", "Item 1: Green", "Item 2: Blue"]
        # The label of the item: its toggle, one level up, takes the click.
        green = [o for o in await find(ws, "@text=Green", 3) if o["name"] == "Item Label"]
        assert len(green) == 1, green
        await click(ws, green[0])
        assert await item_names(ws) == [], "the pick closes the list"
        assert [o["name"] for o in await find(ws, "@text=Green", 3)] == ["Caption"]
        # The caption has no handler of its own: the drop-down above it opens the list again.
        caption = (await find(ws, "Caption"))[0]
        await click(ws, caption)
        assert await item_names(ws) == ["Item 0: Red", "Item 1: Green", "Item 2: Blue"]
    on_fixture(body)


def check_screenshot():
    async def body(ws):
        reply, data = await command(ws, "getPNGScreenshot")
        assert reply["error"] is None and data == "Ok", reply
        picture = json.loads(await receive(ws))
        assert picture["messageId"] == reply["messageId"], picture
        assert picture["commandName"] == "getPNGScreenshot" and picture["error"] is None, picture["error"]
        assert picture["isCompressed"] is True, picture["isCompressed"]
        width, height, rows = harness.read_png(base64.b64decode(data_of(picture)))
        assert (width, height) == (1080, 1920), (width, height)
        panel = (await find(ws, "Panel"))[0]
        # Screen points count from the bottom, rows from the top.
        x, y = panel["x"], height - 1 - panel["y"]
        assert 0 <= x < width and 0 <= y < height, (panel, width, height)
        pixel = tuple(rows[y][3 * x:3 * x + 3])
        assert pixel == PANEL_COLOUR, (pixel, panel)
        # Beside the panel the picture shows something else.
        assert tuple(rows[y][3 * (x + 150):3 * (x + 150) + 3]) != PANEL_COLOUR
    on_fixture(body)


def component_counts(report):
    return [(name, int(count)) for name, count in
            re.findall(r"^Component: (.+)\n  Instances: (\d+)$", report, flags=re.MULTILINE)]


def check_report_on_the_fixture():
    async def body(ws):
        reply, report = await command(ws, "reportScene", componentStatOrderByName=True)
        assert reply["error"] is None, reply
        assert report.startswith("=== Scene Object Analysis Report ===\n\nTotal Objects: "), report[:200]
        for line in ["└─ FixtureMarker [Active]", "  └─ Sleeping [Inactive]", "    └─ Dreamer [Inactive]",
                     "└─ Main Camera [Active]\n   ● Transform\n   ● Camera\n", "  Managed Heap: 0 B",
                     "└─ KrRunner [Active]\n   ● Transform\n   ● KrRunner\n", "Component: Dropdown\n  Instances: 1\n"
                     "  Found in:\n    - Screen/Colours\n"]:
            assert line in report, (line, report[-3000:])
        assert report.index("└─ WorldThing") < report.index("└─ KrRunner"), "the fixture scene, then the persistent"
        by_name = component_counts(report)
        assert [n for n, _ in by_name] == sorted(n for n, _ in by_name), by_name
        by_count = component_counts(data_of((await command(ws, "reportScene"))[0]))
        counts = [c for _, c in by_count]
        assert counts == sorted(counts, reverse=True) and sorted(by_count) == sorted(by_name), by_count
    on_fixture(body)


def check_report_on_the_real_game():
    game = harness.track(harness.GameProcess(executable))
    try:
        game.start()

        async def run():
            async with connect(game) as ws:
                deadline = time.monotonic() + STAGE_TIMEOUT
                while True:
                    _, found = await command(ws, "findObjects", objectConditions=path("Stage_001(Clone)", 1),
                                             cameraConditions=[], enabled=False)
                    if found:
                        break
                    assert time.monotonic() < deadline, "the stage never came:\n" + game.log()[-3000:]
                    await asyncio.sleep(0.25)
                reply, report = await command(ws, "reportScene")
                assert reply["error"] is None and reply["isCompressed"] is True, reply["error"]
                assert "\n└─ GameRoot [Active]\n" in report, report[-2000:]
                assert "Stage_001(Clone)" in report
        asyncio.run(run())
        assert game.terminate() == 0, game.log()[-3000:]
    finally:
        harness.untrack(game)


def main():
    global fixture, executable
    executable = harness.executable_from_argv()
    fixture = harness.track(harness.GameProcess(executable, ["--scene", "Scenes/E2eFixture"],
                                                env={"KR_DATA_DIR": FIXTURES}))
    status = 1
    try:
        fixture.start()
        status = harness.run_checks([
            check_clicks_on_the_dropdown,
            check_screenshot,
            check_report_on_the_fixture,
            check_report_on_the_real_game,
        ])
    except Exception:  # noqa: BLE001
        import traceback
        traceback.print_exc()
    finally:
        if status != 0:
            print("---- fixture log (last 4000 characters) ----\n" + fixture.log()[-4000:])
        harness.untrack(fixture)
    return status


if __name__ == "__main__":
    sys.exit(main())
