#!/usr/bin/env python3
"""The generator refuses data that would make a wrong table, and writes nothing then."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "generate_guide_texts.py")
DATA = os.path.join(HERE, "guide_texts.tsv")


def good_lines():
    with open(DATA, encoding="utf-8") as f:
        return f.read().split("\n")


def first_row(lines, table):
    return next(i for i, line in enumerate(lines) if line.startswith(table + "\t"))


def set_text(line, text):
    fields = line.split("\t")
    fields[3] = text
    return "\t".join(fields)


class Refusals(unittest.TestCase):
    def run_generator(self, lines):
        with tempfile.TemporaryDirectory() as scratch:
            data = os.path.join(scratch, "data.tsv")
            with open(data, "w", encoding="utf-8", newline="") as f:
                f.write("\n".join(lines))
            result = subprocess.run([sys.executable, GENERATOR, scratch, data], capture_output=True, text=True)
            written = os.path.exists(os.path.join(scratch, "views", "GeneratedGuideTexts.cpp"))
            return result.returncode, result.stderr, written

    def test_the_committed_data_is_accepted(self):
        code, errors, written = self.run_generator(good_lines())
        self.assertEqual((code, errors), (0, ""))
        self.assertTrue(written)

    def test_bad_data_is_refused(self):
        lines = good_lines()
        room = first_row(lines, "roomGuides")
        cases = {
            "a missing row": lines[:room] + lines[room + 1:],
            "an extra row": lines + ["waveTankGuides\t6\tExtra\ta\tb\tc"],
            "a repeated row": lines[:room + 1] + lines[room:],
            "rows out of order": lines[:room] + [lines[room + 1], lines[room]] + lines[room + 2:],
            "the mechanics room's slot": lines + ["roomGuides\t2\tMechanics\ta\tb\tc"],
            "an unknown table": lines + ["sceneGuides\t0\tNone\ta\tb\tc"],
            "an empty text": lines[:room] + [set_text(lines[room], " ")] + lines[room + 1:],
            "a line break": lines[:room] + [set_text(lines[room], "one\\ntwo")] + lines[room + 1:],
            "a carriage return": lines[:room] + [set_text(lines[room], "one\rtwo")] + lines[room + 1:],
            "300 characters": lines[:room] + [set_text(lines[room], "x" * 300)] + lines[room + 1:],
            "a missing field": lines[:room] + ["\t".join(lines[room].split("\t")[:5])] + lines[room + 1:],
        }
        for what, data in cases.items():
            with self.subTest(what):
                code, errors, written = self.run_generator(data)
                self.assertEqual(code, 1)
                self.assertIn("guide_texts.tsv", errors)
                self.assertFalse(written)

    def test_299_characters_are_accepted(self):
        lines = good_lines()
        room = first_row(lines, "roomGuides")
        code, _, _ = self.run_generator(lines[:room] + [set_text(lines[room], "x" * 299)] + lines[room + 1:])
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
