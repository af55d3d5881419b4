#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
"""A speech-dispatcher output module that writes what it is given to say
into a text file instead of saying it: one line for each message, in UTF-8.

The screen-reader check speaks through it. speech-dispatcher starts it as
any output module, with the module's configuration file as its argument;
that file names the text file:

    SpokenFile "/path/to/spoken.txt"

The module talks speech-dispatcher's module protocol over its standard
input and output. A message in SSML (Orca sends every text so, with a mark
before each word) is written as its text: the marks and other tags left
out, the entities decoded. A line break inside a message becomes a blank,
so that each line is one message. A message that is not well-formed SSML
is written as it came, so that nothing is lost or made up on the way.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def spoken_file(config):
    with open(config, encoding="utf-8") as lines:
        for line in lines:
            found = re.match(r'\s*SpokenFile\s+"(.*)"\s*$', line)
            if found:
                return found.group(1)
    sys.exit(f"{config}: no SpokenFile line")


def text_of(data, kind):
    if kind == "SPEAK" and data.lstrip().startswith("<speak"):
        try:
            data = "".join(ElementTree.fromstring(data).itertext())
        except ElementTree.ParseError:
            pass
    return " ".join(data.split("\n"))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: speech_log_module.py CONFIG_FILE")
    spoken = open(spoken_file(sys.argv[1]), "a", encoding="utf-8")
    commands = sys.stdin.buffer
    out = sys.stdout

    def reply(*lines):
        out.write("".join(line + "\n" for line in lines))
        out.flush()

    def block():
        # The lines up to a lone ".", a leading "." doubled by the server.
        lines = []
        for raw in commands:
            line = raw.decode("utf-8", "backslashreplace").rstrip("\n")
            if line == ".":
                return lines
            lines.append(line[1:] if line.startswith("..") else line)
        sys.exit(0)

    # Commands that bring a block of settings, none of which matters for a
    # file: the replies before and after the block.
    settings = {
        "SET": ("203 OK RECEIVING SETTINGS", "203 OK SETTINGS RECEIVED"),
        "AUDIO": ("207 OK RECEIVING AUDIO SETTINGS", "203 OK AUDIO INITIALIZED"),
        "LOGLEVEL": ("207 OK RECEIVING LOGLEVEL SETTINGS", "203 OK LOG LEVEL SET"),
    }
    for raw in commands:
        command = raw.decode("utf-8", "backslashreplace").rstrip("\n")
        if command == "INIT":
            reply("299-writes what it is given to say into a file", "299 OK LOADED SUCCESSFULLY")
        elif command in ("SPEAK", "CHAR", "KEY", "SOUND_ICON"):
            reply("202 OK RECEIVING MESSAGE")
            data = "\n".join(block())
            reply("200 OK SPEAKING", "701 BEGIN")
            if command != "SOUND_ICON":
                spoken.write(text_of(data, command) + "\n")
                spoken.flush()
            reply("702 END")
        elif command in settings:
            receiving, received = settings[command]
            reply(receiving)
            block()
            reply(received)
        elif command == "LIST VOICES":
            reply("200-de\tde\tnone", "200-en\ten\tnone", "200 OK VOICE LIST SENT")
        elif command.startswith("DEBUG"):
            reply("200 OK DEBUGGING ON")
        elif command in ("STOP", "PAUSE"):
            # Each message is written whole at once: nothing is left to stop.
            pass
        elif command == "QUIT":
            reply("210 OK QUIT")
            return
        else:
            reply("300 ERR UNKNOWN COMMAND")


if __name__ == "__main__":
    main()
