#!/usr/bin/env python3
"""Cases of scripts/check-file-reads over small made-up source trees."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-file-reads")


def run(files, allowed=""):
    """Runs the check over a tree holding files ({relative path: text}) and an allow-list."""
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
        allow = os.path.join(root, "allowed.txt")
        with open(allow, "w", encoding="utf-8") as file:
            file.write(allowed)
        result = subprocess.run([sys.executable, SCRIPT, root, allow], capture_output=True,
                                text=True, check=False)
    return result.returncode, result.stdout + result.stderr


class CheckFileReads(unittest.TestCase):
    def test_each_unchecked_read_fails_naming_file_line_and_kind(self):
        cases = [
            ('std::ifstream in(path);', "std::ifstream"),
            ('std::wifstream in(path);', "std::ifstream"),
            ('std::fstream both(path);', "std::fstream"),
            ('FILE* f = fopen(path, "rb");', "fopen"),
            ('FILE* f = std::fopen(path.c_str(), "r+");', "fopen"),
            ('int d = ::open(path, O_RDONLY);', "open(2)"),
            ('auto text = file.loadFileAsString();', "juce::File::loadFileAs*"),
            ('file.loadFileAsData(block);', "juce::File::loadFileAs*"),
            ('juce::FileInputStream stream(file);', "juce::FileInputStream"),
            ('auto s = file.createInputStream();', "juce::File::createInputStream"),
            ('file.readLines(lines);', "juce::File::readLines"),
            ('auto xml = juce::parseXML(juce::File(p));', "XML parsed from a file"),
            ('auto xml = parseXMLIfTagMatches(File(p), "svg");', "XML parsed from a file"),
            ('auto d = juce::Drawable::createFromSVGFile(f);', "XML parsed from a file"),
            ('auto i = juce::ImageFileFormat::loadFrom(file);', "picture decoded by the toolkit"),
            ('auto i = juce::ImageCache::getFromFile(file);', "picture decoded by the toolkit"),
            ('auto i = juce::ImageCache::getFromMemory(d, n);', "picture decoded by the toolkit"),
            ('auto i = format->decodeImage(stream);', "picture decoded by the toolkit"),
            ('boost::property_tree::read_json(path, tree);', "property tree read from a file"),
            ('Poco::FileInputStream in(path);', "POCO file stream"),
            ('auto r = manager.createReaderFor(juce::File(p));', "audio reader of a file"),
            ('juce::ZipFile zip(file);', "juce::ZipFile"),
        ]
        for line, kind in cases:
            with self.subTest(line=line):
                code, text = run({"wrapperlib/src/VST3/Reads.cpp": "// head\n" + line + "\n"})
                self.assertEqual(code, 1, text)
                self.assertIn(f"wrapperlib/src/VST3/Reads.cpp:2: {kind} outside the checked "
                              "reader", text)

    def test_what_is_no_unchecked_read_passes(self):
        cases = [
            ("a write", 'std::ofstream out(path);\nFILE* f = fopen(path, "wbx");\n'),
            ("the checked reader", "Platform::ReadRegularFile(path, kMax, bytes);\n"),
            ("a comment", "// std::ifstream would wait on a FIFO\n/* fopen(path, \"r\")\n"
                          "   loadFileAsString() */\n"),
            ("an include", "#include <fstream>\n"),
            ("a name holding one", "auto reopened = mFile.reopen(x); myifstreams = 1;\n"),
            ("a member open", "mFile.open(name, std::ios::out);\n"),
        ]
        for name, text in cases:
            with self.subTest(name=name):
                code, output = run({"jucetalvesklib/src/widgets/Quiet.cpp": text})
                self.assertEqual(code, 0, output)

    def test_tests_tools_and_other_folders_are_not_product_code(self):
        read = "std::ifstream in(path);\n"
        code, text = run({"jucetalvesklib/tests/ReadsTest.cpp": read,
                          "wrapperlib/fuzz/Fuzz.cpp": read,
                          "tools/vst3host/Host.cpp": read,
                          "testsupport/src/Files.cpp": read,
                          "jucetalvesklib/src/notes.txt": read})
        self.assertEqual(code, 0, text)

    def test_the_allow_list_passes_what_it_names_and_nothing_else(self):
        files = {"basictools/platform/Platform.cpp":
                 'std::ifstream maps("/proc/self/maps");\nstd::ifstream other(path);\n'}
        allowed = ('# comment\n\nbasictools/platform/Platform.cpp :: '
                   'maps("/proc/self/maps") -- the kernel\'s list\n')
        code, text = run(files, allowed)
        self.assertEqual(code, 1, text)
        self.assertNotIn("Platform.cpp:1:", text)
        self.assertIn("basictools/platform/Platform.cpp:2: std::ifstream", text)

    def test_an_entry_that_allows_nothing_fails(self):
        allowed = "basictools/log/Gone.cpp :: std::ifstream in -- was there once\n"
        code, text = run({"basictools/log/Here.cpp": "int x = 1;\n"}, allowed)
        self.assertEqual(code, 1, text)
        self.assertIn("allows nothing any more: basictools/log/Gone.cpp :: std::ifstream in", text)

    def test_a_malformed_entry_is_a_usage_error(self):
        code, text = run({"basictools/log/Here.cpp": "int x = 1;\n"}, "just some words\n")
        self.assertEqual(code, 2, text)
        self.assertIn("not '<file> :: <text> -- <why>'", text)


if __name__ == "__main__":
    unittest.main()
