"""End to end in a window: the real game on a virtual X display at phone sizes and a landscape one, its
pictures taken through the test server. The HUD's top bar must span the top of the picture, and the settings
popup must sit in the middle with its dim over the whole picture, at every size; closing the window saves.

Skipped (exit status 77) only where no X server can be started."""

import asyncio
import base64
import gzip
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import ask, connect, receive  # noqa: E402

# How long the real game may take to show its HUD on a loaded machine.
HUD_TIMEOUT = 90.0
# The HUD's top bar, the settings panel, and its dim (alpha 0xB0) as the templates give them.
TOP_BAR = (0x2B, 0x23, 0x21)
PANEL = (0xF4, 0xEC, 0xD8)
DIM_KEEPS = 1 - 0xB0 / 255
# The layout's reference: a phone screen of 1080 x 1920 units.
REFERENCE_WIDTH, REFERENCE_HEIGHT = 1080, 1920
PANEL_SIZE = (760, 900)
TOP_BAR_HEIGHT = 156

# Window sizes and the picture each shows: the phone's shape fills a window of that shape and sits between
# black bars in any other.
SIZES = [((540, 960), (540, 960)), ((1080, 1920), (1080, 1920)), ((1920, 1080), (608, 1080))]

executable = None
x_server = None
counter = 0


def data_of(reply):
    data = reply["data"]
    if data is None:
        return None
    if reply["isCompressed"]:
        data = gzip.decompress(base64.b64decode(data)).decode("utf-8")
    return json.loads(data)


async def command(ws, name, **members):
    global counter
    counter += 1
    request = {"messageId": f"w{counter}", "commandName": name}
    request.update(members)
    reply = json.loads(await ask(ws, request))
    assert reply["messageId"] == f"w{counter}", reply
    return reply, data_of(reply)


async def find(ws, name):
    path = [{"Selector": "//", "Type": 1, "Selectors": [{"Selector": name, "Type": 1}]}]
    reply, data = await command(ws, "findObjects", objectConditions=path, cameraConditions=[], enabled=True)
    assert reply["error"] is None, reply
    return data


async def wait_for(ws, name, game):
    deadline = time.monotonic() + HUD_TIMEOUT
    while True:
        found = await find(ws, name)
        if found:
            return found[0]
        assert time.monotonic() < deadline, f"{name} never came:\n" + game.log()[-3000:]
        await asyncio.sleep(0.25)


async def wait_gone(ws, name, game):
    deadline = time.monotonic() + HUD_TIMEOUT
    while await find(ws, name):
        assert time.monotonic() < deadline, f"{name} never went:\n" + game.log()[-3000:]
        await asyncio.sleep(0.25)


async def screenshot(ws):
    reply, data = await command(ws, "getPNGScreenshot")
    assert reply["error"] is None and data == "Ok", reply
    picture = json.loads(await receive(ws))
    assert picture["error"] is None, picture["error"]
    png = base64.b64decode(data_of(picture))
    if os.environ.get("KR_E2E_PICTURES"):  # a folder to keep the pictures in, to look at them
        global counter
        with open(os.path.join(os.environ["KR_E2E_PICTURES"], f"window-{counter}.png"), "wb") as f:
            f.write(png)
    return harness.read_png(png)


def pixel(shot, x, y):
    """The colour at (x, y), rows from the top."""
    _, _, rows = shot
    x, y = int(x), int(y)
    return tuple(rows[y][3 * x:3 * x + 3])


def near(a, b, tolerance=4):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def check_window(size, picture):
    def check():
        game = harness.track(harness.GameProcess(executable, window_size=size, env=harness.window_env(x_server)))
        try:
            game.start()

            async def run():
                async with connect(game) as ws:
                    await wait_for(ws, "HUDTotal(Clone)", game)
                    option = await wait_for(ws, "Option", game)
                    await wait_gone(ws, "LoadingBasic(Clone)", game)
                    await asyncio.sleep(1.0)  # the tutorial's first line settles in
                    before = await screenshot(ws)
                    width, height, _ = before
                    assert (width, height) == picture, (width, height)
                    unit = width / REFERENCE_WIDTH

                    # The top bar spans the top edge, from the left side to the right one, and ends at its height.
                    for x in (2, width - 3):
                        assert near(pixel(before, x, 2), TOP_BAR), (x, pixel(before, x, 2))
                        assert near(pixel(before, x, TOP_BAR_HEIGHT * unit - 3), TOP_BAR), x
                    assert not near(pixel(before, 2, TOP_BAR_HEIGHT * unit + 4), TOP_BAR)

                    reply, _ = await command(ws, "clickElement", KrObject={"id": option["id"]}, count=1,
                                             interval=0, wait=False)
                    assert reply["error"] is None, reply
                    popup = await wait_for(ws, "PopupOption(Clone)", game)
                    panels = [o for o in await find(ws, "Panel") if o["transformParentId"] == popup["transformId"]]
                    assert len(panels) == 1, panels
                    panel = panels[0]
                    await asyncio.sleep(1.0)  # the popup's opening animation
                    after = await screenshot(ws)

                    # Centred: the panel's middle is the picture's, and its left, right and top edges are drawn
                    # where a centred panel has them.
                    assert abs(panel["x"] - width / 2) <= 2 and abs(panel["y"] - height / 2) <= 2, panel
                    left = (REFERENCE_WIDTH - PANEL_SIZE[0]) / 2 * unit
                    top = (REFERENCE_HEIGHT - PANEL_SIZE[1]) / 2 * unit
                    middle = height / 2
                    for x in (left + 8 * unit, width - left - 8 * unit):
                        assert near(pixel(after, x, middle), PANEL), (x, pixel(after, x, middle))
                    assert near(pixel(after, width / 2, top + 8 * unit), PANEL), pixel(after, width / 2, top + 8 * unit)
                    assert not near(pixel(after, left - 8 * unit, middle), PANEL)

                    # The dim darkens every corner of the picture.
                    for x, y in ((1, 1), (width - 2, 1), (1, height - 2), (width - 2, height - 2)):
                        was, now = pixel(before, x, y), pixel(after, x, y)
                        dimmed = tuple(round(c * DIM_KEEPS) for c in was)
                        assert near(now, dimmed, 6), ((x, y), was, now)
            asyncio.run(run())
            if size != SIZES[0][0]:
                assert game.terminate() == 0, game.log()[-3000:]
                return
            # Closing the window ends the run as its end does: saved, with status 0.
            save = os.path.join(game.persistent_folder, "Master.dat")
            if os.path.exists(save):
                os.remove(save)
            assert harness.close_window(x_server.display, "Magic Academy"), "no window to close"
            try:
                status = game.process.wait(timeout=harness.EXIT_TIMEOUT)
            except Exception:
                raise AssertionError("closing the window did not end the game:\n" + game.log()[-3000:])
            assert status == 0, game.log()[-3000:]
            assert os.path.getsize(save) > 0, "closing the window did not save"
        finally:
            harness.untrack(game)
    check.__name__ = "check_window_%dx%d" % size
    return check


def main():
    global executable, x_server
    executable = harness.executable_from_argv()
    # Room for the tallest window: a window taller than nine tenths of the desktop is shrunk.
    x_server = harness.XServer(2400, 2400)
    try:
        x_server.start()
    except harness.SkipTest as skip:
        print(f"SKIP: {skip}", flush=True)
        return harness.SKIP_STATUS
    try:
        return harness.run_checks([check_window(size, picture) for size, picture in SIZES])
    finally:
        x_server.stop()


if __name__ == "__main__":
    sys.exit(main())
