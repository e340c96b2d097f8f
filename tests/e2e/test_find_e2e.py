"""End to end: the find commands over the fixture scene, then one search over the real game."""

import asyncio
import base64
import gzip
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import ask, connect  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
# How long the real game may take to show its first stage on a loaded machine.
STAGE_TIMEOUT = 90.0

fixture = None
counter = 0


def step(selectors, kind=1, indexer=None):
    """One path step: kind 0 direct children, 1 any depth, 2 parent; selectors as (text, type) pairs."""
    s = {"Selector": "//" if kind == 1 else "/", "Type": kind,
         "Selectors": [{"Selector": text, "Type": t} for text, t in selectors]}
    if indexer is not None:
        s["Indexer"] = {"Selector": indexer, "Type": 4}
    return s


ANY = [("*", 0)]
CAMERA = [step(ANY)]


def named(name, kind=1):
    return step([(name, 1)], kind)


async def command(ws, name, **members):
    """Sends one command and returns (error or None, parsed data)."""
    global counter
    counter += 1
    request = {"messageId": f"m{counter}", "commandName": name}
    request.update(members)
    reply = json.loads(await ask(ws, request))
    assert reply["messageId"] == f"m{counter}", reply
    data = reply["data"]
    if data is not None and reply["isCompressed"]:
        # Long replies (the real game's whole scene) come gzip-compressed, in Base64.
        data = gzip.decompress(base64.b64decode(data)).decode("utf-8")
    if data is not None:
        try:
            data = json.loads(data)
        except ValueError:
            pass
    return reply["error"], data


async def find_all(ws, path, camera=(), enabled=False):
    error, data = await command(ws, "findObjects", objectConditions=path, cameraConditions=list(camera),
                                enabled=enabled)
    assert error is None, error
    return data


async def find_one(ws, path, camera=()):
    return await command(ws, "findObject", objectConditions=path, cameraConditions=list(camera), enabled=False)


async def wait_for_scene(ws, name):
    for attempt in range(400):
        _, data = await command(ws, "getCurrentScene")
        if data["name"] == name:
            return
        await asyncio.sleep(0.05)
    raise AssertionError(f"the scene {name} never came")


def on_fixture(body):
    async def run():
        async with connect(fixture) as ws:
            await wait_for_scene(ws, "E2eFixture")
            await body(ws)
    asyncio.run(run())


def check_search_order_and_activity():
    async def body(ws):
        names = [o["name"] for o in await find_all(ws, [step(ANY)])]
        # Roots of the fixture scene, then the persistent scene's, then each level deeper.
        roots = ["FixtureMarker", "Main Camera", "WorldThing", "Screen"]
        assert names[:4] == roots, names
        assert names.index("KrRunner") < names.index("Child"), names
        assert names.index("KrRuntimeCommunicationHandler") < names.index("Child"), names
        assert names.index("Sleeping") == names.index("Child") + 1, names
        for deep in ["Grandchild", "Dreamer", "PlayButton", "Colours", "Label"]:
            assert deep in names, (deep, names)
        active = [o["name"] for o in await find_all(ws, [step(ANY)], enabled=True)]
        assert "Sleeping" not in active and "Dreamer" not in active and "Grandchild" in active, active
        sleeping = (await find_all(ws, [named("Sleeping")]))[0]
        dreamer = (await find_all(ws, [named("Dreamer")]))[0]
        assert sleeping["enabled"] is False and dreamer["enabled"] is True, (sleeping, dreamer)
        # Direct steps, indexes, parents.
        assert [o["name"] for o in await find_all(ws, [named("Child", 0)])] == []
        assert [o["name"] for o in await find_all(ws, [named("FixtureMarker", 0), step(ANY, 0, "-1")])] == ["Sleeping"]
        assert await find_all(ws, [named("FixtureMarker", 0), step(ANY, 0, "5")]) == []
        up = await find_all(ws, [named("FixtureMarker", 0), step([], 2), named("WorldThing", 0)])
        assert [o["name"] for o in up] == ["WorldThing"], up
        # Properties.
        assert [o["name"] for o in await find_all(ws, [step([("@tag=Respawn", 3)])])] == ["FixtureMarker"]
        ui = [o["name"] for o in await find_all(ws, [step([("@layer=UI", 3)], 0)])]
        assert ui == ["Screen"], ui
        labels = await find_all(ws, [step([("@text=Play", 3)])])
        assert [o["name"] for o in labels] == ["Label"], labels
        images = [o["name"] for o in await find_all(ws, [step([("contains(@component,UI.Image)", 2)])])]
        assert images == ["PlayButton", "LockedButton", "Colours", "Panel"], images
    on_fixture(body)


def check_failures():
    async def body(ws):
        error, data = await find_one(ws, [])
        assert error["type"] == "notFound" and error["message"] == "Object not found", error
        assert await find_all(ws, []) == []
        error, _ = await find_one(ws, [step([], 2)])
        assert error["type"] == "invalidPath" and error["message"] == "Cannot select a parent of root object", error
        error, _ = await find_one(ws, [step([("@nam=x", 3)])])
        assert error["message"] == ("Invalid property type 'nam'. Expected one of: "
                                    "name,tag,layer,component,text,id"), error
        error, _ = await find_one(ws, [step(ANY, 1, "[2]")])
        assert error["type"] == "invalidCommand" and error["message"] == "Expected index as a number got [[2]]", error
        error, _ = await command(ws, "findObjects", objectConditions=[step(ANY)])
        assert error["type"] == "nullReferenceException", error
        error, _ = await command(ws, "findObjects", objectConditions=[step([], 2)] * 1001, cameraConditions=[])
        assert error["type"] == "invalidPath", error
    on_fixture(body)


def check_cameras_and_positions():
    async def body(ws):
        # "//*" names the one camera of the scene; without it each object finds the camera that shows it,
        # the same one here.
        error, button = await find_one(ws, [named("PlayButton")], CAMERA)
        assert error is None, error
        error, own = await find_one(ws, [named("PlayButton")])
        assert button["idCamera"] != -1 and button["idCamera"] == own["idCamera"], (button, own)
        error, title = await find_one(ws, [named("Title")])
        # Both centred across an overlay canvas: the same x; y counted from the top as well.
        assert title["x"] == button["x"] and title["y"] > button["y"], (title, button)
        assert title["mobileY"] < button["mobileY"], (title, button)
        error, world = await find_one(ws, [named("WorldThing")])
        assert (world["worldX"], world["worldY"]) == (1, 2), world
        assert world["z"] == 10, world
        error, _ = await command(ws, "setCameraOrthographicSize", size=7)
        assert error is None
        error, moved = await find_one(ws, [named("WorldThing")])
        assert moved["x"] < world["x"] and moved["y"] < world["y"], (world, moved)
    on_fixture(body)


def check_buttons_dropdown_and_methods():
    async def body(ws):
        play = (await find_all(ws, [named("PlayButton")]))[0]
        locked = (await find_all(ws, [named("LockedButton")]))[0]
        assert (await command(ws, "isInteractable", KrObject={"id": play["id"]})) == (None, True)
        assert (await command(ws, "isInteractable", KrObject={"id": locked["id"]})) == (None, False)
        error, data = await command(ws, "isInteractable", KrObject={"id": -12345})
        assert error["type"] == "notFound" and data is False, (error, data)

        assert await find_all(ws, [named("Item 0: Red")]) == []
        error, data = await command(ws, "callComponentMethod", objectConditions=[named("Colours")],
                                    cameraConditions=[], componentName="Dropdown", methodName="Show")
        assert (error, data) == (None, "Ok"), (error, data)
        items = [o["name"] for o in await find_all(ws, [step([("contains(@name,: )", 2)])])]
        assert items == ["Item 0: Red", "Item 1: Green", "Item 2: Blue"], items
        await command(ws, "callComponentMethod", objectConditions=[named("Colours")], cameraConditions=[],
                      componentName="Dropdown", methodName="Hide")
        error, data = await command(ws, "callComponentMethod", objectConditions=[named("Colours")],
                                    cameraConditions=[], componentName="Dropdown", methodName="RefreshShownValue")
        assert error["type"] == "unknownError" and error["message"] == "Method RefreshShownValue not found", error
        error, _ = await command(ws, "callComponentMethod", objectConditions=[named("Colours")],
                                 cameraConditions=[], componentName="TutorialMap", methodName="OnClickSkip")
        assert error["message"] == "Component TutorialMap not found", error
        error, _ = await command(ws, "callComponentMethod", objectConditions=[named("Nobody")],
                                 cameraConditions=[], componentName="Button", methodName="Press")
        assert error["message"] == "SceneObject not found", error
        assert await command(ws, "callComponentMethod", objectConditions=[named("PlayButton")], cameraConditions=[],
                             componentName="Button", methodName="Press") == (None, "Ok")

        assert await command(ws, "changeAnimatorCullingMode", cullingMode=2) == (None, "Ok")
        error, _ = await command(ws, "changeAnimatorCullingMode", cullingMode=9)
        assert error["type"] == "unknownError", error
    on_fixture(body)
    assert "Change Animator Culling Mode 2" in fixture.log()


def check_kill():
    async def body(ws):
        error, killed = await command(ws, "killGameObjects", objectConditions=[named("KrRunner")],
                                      cameraConditions=[])
        assert (error, killed) == (None, []), (error, killed)
        # The server goes on.
        error, _ = await command(ws, "getCurrentScene")
        assert error is None, error
        error, killed = await command(ws, "killGameObjects", objectConditions=[step([("contains(@name,hild)", 2)])],
                                      cameraConditions=[])
        assert error is None and [o["name"] for o in killed] == ["Child", "Grandchild"], (error, killed)
        assert await find_all(ws, [step([("contains(@name,hild)", 2)])]) == []
        assert [o["name"] for o in await find_all(ws, [named("KrRunner")])] == ["KrRunner"]
    on_fixture(body)
    assert 'killGameObjects leaves "KrRunner"' in fixture.log(), fixture.log()[-2000:]


def check_real_game():
    game = harness.track(harness.GameProcess(executable))
    try:
        game.start()

        async def run():
            async with connect(game) as ws:
                deadline = time.monotonic() + STAGE_TIMEOUT
                while True:
                    error, _ = await find_one(ws, [named("Stage_001(Clone)")])
                    if error is None:
                        break
                    assert time.monotonic() < deadline, "the stage never came:\n" + game.log()[-3000:]
                    await asyncio.sleep(0.25)
                everything = await find_all(ws, [step(ANY)], CAMERA)
                names = [o["name"] for o in everything]
                for name in ["GameRoot", "KrRunner", "Stage_001(Clone)"]:
                    assert name in names, (name, names[:50])
                # Every description names the camera "//*" chose: the main camera, which the stage is seen with.
                cameras = {o["idCamera"] for o in everything}
                assert len(cameras) == 1 and -1 not in cameras, cameras
                error, stage = await find_one(ws, [named("Stage_001(Clone)")])
                assert error is None and stage["idCamera"] in cameras, (error, stage)
                # The game root is never killed.
                error, killed = await command(ws, "killGameObjects", objectConditions=[named("GameRoot", 0)],
                                              cameraConditions=[])
                assert (error, killed) == (None, []), (error, killed)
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
            check_search_order_and_activity,
            check_failures,
            check_cameras_and_positions,
            check_buttons_dropdown_and_methods,
            check_kill,
            check_real_game,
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
