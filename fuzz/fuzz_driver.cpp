// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// The fuzz target without libFuzzer: every seed once, then a seeded run of
// mutated seeds. The same seed makes the same inputs, so a failure replays.
//
//   kelf_fuzz_reader [--seed N] [--runs N | --seconds S] [--write-seeds DIR] [FILE | DIR]...
#include "page_reader_fuzz.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Pieces that random bytes would seldom form: whole and unclosed markup, entities, declarations,
// byte order marks and bytes that are not valid UTF-8. mutate picks by index, so adding or moving
// an entry changes the inputs a given seed makes.
const QByteArray kTokens[] = {
    "<p>",
    "</p>",
    "<p align=\"center\">",
    "<b>",
    "</b>",
    "<i/>",
    "<u>",
    "</u>",
    "&nbsp;",
    "&shy;",
    "&#10;",
    "&#x202E;",
    "&amp;",
    "&x;",
    "$",
    "$$",
    "$(a)",
    " ",
    "\n",
    "\r\n",
    "\t",
    "<!-- -->",
    "<![CDATA[",
    "]]>",
    "<!DOCTYPE wml>",
    "<!DOCTYPE wml [<!ENTITY x \"y\">]>",
    "<?xml version=\"1.0\"?>",
    "encoding=\"UTF-16\"",
    "\xEF\xBB\xBF",
    "\xFF\xFE",
    "\xE4",
    "\xC3\xA4",
    "\x80",
    "\x01",
    "</card></wml>",
    "<card>",
    "title=\"",
    "id=\"Hauptteil\"",
    "<?pi x?>",
    "xmlns=\"x\"",
};

// Works on its own copy of the bytes, applying one to eight edits, each to the result of the one
// before. Every choice is drawn from random, so the number and order of the draws must stay the
// same for an old seed to replay. The list of seeds must not be empty.
QByteArray mutate(QByteArray bytes, const QList<QByteArray> &seeds, QRandomGenerator &random)
{
    const int steps = 1 + int(random.bounded(8));
    for (int s = 0; s < steps; ++s) {
        const qsizetype size = bytes.size();
        // From 0 to size inclusive, so that an insertion can also land behind the last byte.
        const qsizetype at = size ? qsizetype(random.bounded(quint32(size + 1))) : 0;
        switch (random.bounded(7)) {
        case 0: // flip a byte
            // The remainder turns at == size into 0: with 10 bytes, position 10 changes byte 0. An
            // empty input has no byte to change and would divide by zero.
            if (size)
                bytes[at % size] = char(random.bounded(256));
            break;
        case 1: // insert a byte
            bytes.insert(at, char(random.bounded(256)));
            break;
        case 2: // delete a run
            bytes.remove(at, qsizetype(random.bounded(16)));
            break;
        case 3: // repeat a run
            bytes.insert(at, bytes.mid(at, qsizetype(random.bounded(32))));
            break;
        // Takes 4 of the 7 draws; two in three of these insert a token, the rest up to 63 bytes of
        // a seed.
        default: // a token of the format, or a piece of another seed
            if (random.bounded(3)) {
                bytes.insert(at, kTokens[random.bounded(int(std::size(kTokens)))]);
            } else {
                const QByteArray &other = seeds.at(qsizetype(random.bounded(quint32(seeds.size()))));
                const qsizetype from = qsizetype(random.bounded(quint32(other.size() + 1)));
                bytes.insert(at, other.mid(from, qsizetype(random.bounded(64))));
            }
            break;
        }
    }
    // Insertions add up over the steps, so the result is cut to the length at which main also
    // stops reading a seed file.
    return bytes.left(64 * 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    quint32 seed = 1;
    qint64 runs = 10000;
    double seconds = 0;
    QString writeSeeds;
    QList<QByteArray> seeds = builtInSeeds();
    // An option that comes last, without its value, falls through to the final branch and is taken
    // as a path.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = QByteArray(argv[++i]).toUInt();
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = QByteArray(argv[++i]).toLongLong();
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = QByteArray(argv[++i]).toDouble();
        } else if (arg == "--write-seeds" && i + 1 < argc) {
            writeSeeds = QFile::decodeName(argv[++i]);
        } else {
            const QString path = QFile::decodeName(arg);
            QDirIterator it(path, QDir::Files);
            // A path that is no folder is listed even if it does not exist, so that opening it
            // fails and ends the run with 2.
            const QStringList files = QFileInfo(path).isDir() ? QStringList() : QStringList{path};
            QStringList all = files;
            while (it.hasNext())
                all << it.next();
            for (const QString &file : all) {
                if (file.endsWith(QLatin1String(".license")))
                    continue;
                QFile f(file);
                if (!f.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                    return 2;
                }
                seeds << f.read(64 * 1024);
            }
        }
    }
    // Comes after all arguments are read, so seeds from the given files are written out too, and
    // nothing is fuzzed.
    if (!writeSeeds.isEmpty()) {
        QDir().mkpath(writeSeeds);
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            QFile f(QDir(writeSeeds).filePath(QStringLiteral("seed-%1.wml").arg(i)));
            if (!f.open(QIODevice::WriteOnly) || f.write(seeds.at(i)) != seeds.at(i).size())
                return 2;
        }
        return 0;
    }

    for (const QByteArray &s : seeds)
        checkReading(s);
    QRandomGenerator random(seed);
    QElapsedTimer timer;
    timer.start();
    qint64 done = 0;
    // A positive time takes precedence over the count: 2.5 seconds run until 2500 ms have passed,
    // however many inputs that makes.
    for (; seconds > 0 ? timer.elapsed() < qint64(seconds * 1000) : done < runs; ++done) {
        const QByteArray input = mutate(seeds.at(qsizetype(random.bounded(quint32(seeds.size())))), seeds, random);
        // The input goes to a file first, so that a crash leaves it behind.
        if (qEnvironmentVariableIsSet("KELF_FUZZ_KEEP")) {
            // Opening truncates, so the file holds the latest input only. The block closes it,
            // which flushes it before checkReading starts.
            QFile f(qEnvironmentVariable("KELF_FUZZ_KEEP"));
            if (f.open(QIODevice::WriteOnly))
                f.write(input);
        }
        checkReading(input);
    }
    std::printf("seed %u: %lld seeds and %lld mutated inputs in %.1f s, every rule held\n", seed,
                qlonglong(seeds.size()), qlonglong(done), double(timer.elapsed()) / 1000);
    return 0;
}
