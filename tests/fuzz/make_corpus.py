#!/usr/bin/env python3
"""Writes the fuzz target's seeds into tests/fuzz/corpus from states the built plug-in saves.

usage: make_corpus.py HOST BUNDLE   (HOST: build/tools/kinetara-host/kinetara-host)

States (the plug-in's own, as a host hands them back): every Particle Lab scene and every experiment
room, each loaded and saved by the plug-in through `kinetara-host state`; the e2e lab project (poses,
barriers, Wave Tank poses); two takes recorded by `kinetara-host take`. A state's PARAMs at their defaults are left out, as
the plug-in loads a missing one at its default, so that the seeds stay small. Records (first byte:
the reader): the takes' compressed blobs, a pose's world and the lab project's Wave Tank poses.
"""
import re
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

here = Path(__file__).resolve().parent
root = here.parents[1]
juce_base64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
first_workshop_room, room_count = 5, 44


def decode_juce_base64(text):
    """JUCE's MemoryBlock::fromBase64Encoding: "SIZE." then 6 bits a character, low bits first."""
    count, _, chars = text.partition(".")
    bits = 0
    for i, ch in enumerate(chars):
        bits |= juce_base64.index(ch) << (6 * i)
    return bits.to_bytes(int(count) + 1, "little")[: int(count)]


def xml_of(container):
    """The XML text of JUCE's binary container ("VC2!", size, text and a terminating zero)."""
    assert container[:4] == b"VC2!", "not a JUCE binary XML container"
    size = struct.unpack("<i", container[4:8])[0]
    return container[8 : 8 + size].rstrip(b"\0").decode()


def container_of(xml):
    text = xml.encode() + b"\0"
    return b"VC2!" + struct.pack("<i", len(text)) + text


def plugin_state(host_form):
    """The plug-in's own state inside the host's VST3PluginState wrapper that `state --file` writes."""
    component = re.search(r"<IComponent>([^<]*)</IComponent>", xml_of(host_form)).group(1).strip()
    return container_of(xml_of(decode_juce_base64(component)))


class Host:
    def __init__(self, host, bundle):
        self.host, self.bundle = host, bundle
        self.work = Path(tempfile.mkdtemp(prefix="kinetara-corpus-"))

    def run(self, *args):
        subprocess.run([self.host, args[0], self.bundle, *args[1:]], check=True, stdout=subprocess.DEVNULL)

    def saved(self, xml=None):
        """The plug-in's own state after it loaded this one (or its defaults), ran a block and saved."""
        args = ["state", "--file", str(self.work / "saved.state")]
        if xml is not None:
            (self.work / "from.state").write_bytes(container_of(xml))
            args += ["--from", str(self.work / "from.state")]
        self.run(*args)
        return xml_of(plugin_state((self.work / "saved.state").read_bytes()))

    def take(self, *args):
        self.run("take", "--out", str(self.work / "take.wav"), "--state-out", str(self.work / "take.state"), *args)
        return xml_of((self.work / "take.state").read_bytes())


param_pattern = re.compile(r'<PARAM id="([^"]*)" value="([^"]*)"/>\s*')


def without_defaults(xml, defaults):
    return param_pattern.sub(lambda m: "" if defaults.get(m.group(1)) == m.group(2) else m.group(0), xml)


def with_values(xml, values):
    def put(m):
        return f'<PARAM id="{m.group(1)}" value="{values[m.group(1)]}"/>' if m.group(1) in values else m.group(0)
    return param_pattern.sub(put, xml)


def room_switch_ids():
    """The room switches in registration order, from the generated registration table."""
    text = (root / "source/parameters/GeneratedRegistration.cpp").read_text()
    ids = re.findall(r'"([^"]+)"', text[text.index("registeredParameterIds") :])
    indices = (root / "source/parameters/ParameterIndices.h").read_text()
    switch_block = re.search(r"roomSwitch \{ \{([^}]*)\}", indices).group(1)
    return [ids[int(i)] for i in re.findall(r"\d+", switch_block)]


def room_values(room, switches):
    """What the Room chooser writes for a room, with the Experiments laboratory on."""
    values = {"workshopActive": "1.0"}
    if room <= 2:
        values.update(workshopMode=f"{room}.0", workshopExtended="0.0")
    elif room <= 4:
        values["workshopExtended"] = f"{room - 2}.0"
    for row, switch in enumerate(switches):
        values[switch] = "1.0" if row + first_workshop_room == room else "0.0"
    return values


def attribute(xml, tag, name):
    return re.search(rf'<{tag}\b[^>]*\b{name}="([^"]*)"', xml).group(1)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    host = Host(sys.argv[1], sys.argv[2])
    corpus = here / "corpus"
    corpus.mkdir(exist_ok=True)
    for old in corpus.iterdir():
        old.unlink()

    def seed(name, data):
        (corpus / name).write_bytes(data)

    default_xml = host.saved()
    defaults = dict(param_pattern.findall(default_xml))
    assert len(defaults) == 2026, len(defaults)

    for scene in range(16):
        xml = host.saved(re.sub(r'scene="\d+"', f'scene="{scene}"', default_xml, count=1))
        seed(f"state-scene-{scene:02}", container_of(without_defaults(xml, defaults)))

    switches = room_switch_ids()
    assert len(switches) == room_count - first_workshop_room
    for room in range(room_count):
        xml = host.saved(with_values(default_xml, room_values(room, switches)))
        seed(f"state-room-{room:02}", container_of(without_defaults(xml, defaults)))

    project = xml_of((root / "tests/e2e/fixtures/lab-project.state").read_bytes())
    seed("state-lab-project", container_of(without_defaults(project, defaults)))

    takes = {
        "lab": host.take("--seconds", "0.2", "--notes", "60@0:0.1,67@0.05", "--set", "gravity=3@0.1"),
        "room-05": host.take("--seconds", "0.2", "--notes", "48@0", "--set", "workshopActive=1",
                             "--set", f"{switches[0]}=1"),
    }
    for name, xml in takes.items():
        seed(f"state-take-{name}", container_of(without_defaults(xml, defaults)))
        compressed = decode_juce_base64(attribute(xml, "PERFORMANCE_TAKE", "data"))
        zlib.decompress(compressed)  # a whole stream, checksum and all
        seed(f"record-take-{name}", bytes([3]) + compressed)

    # Record readers: 0 + 4 * scene a world, 1 + 4 * (format - 3) a Wave Tank pose (the pose inside
    # its state tree, reader 2, is what the lab project's state holds).
    world = decode_juce_base64(attribute(project, "POSE", "world"))
    seed("record-world-scene-00", bytes([0]) + world)
    pose = zlib.decompress(decode_juce_base64(attribute(project, "WAVE_POSE", "data")))
    seed("record-wave-pose", bytes([1 + 4 * (62 - 3)]) + pose)

    total = sum(f.stat().st_size for f in corpus.iterdir())
    print(f"{len(list(corpus.iterdir()))} seeds, {total} bytes in {corpus}")


if __name__ == "__main__":
    main()
