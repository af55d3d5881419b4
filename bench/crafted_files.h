// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>

#include <vector>

namespace kelf::bench {

// The worst files found for the page reader, each made to a given size.
// Most are a head, a piece repeated up to the size ("%1" in it its number)
// and a tail; some are made whole by a function of the size.
struct CraftedFile {
    const char *name;
    QByteArray head, piece, tail;
    QByteArray (*make)(qsizetype size) = nullptr;
};

const std::vector<CraftedFile> &craftedFiles();
QByteArray crafted(const CraftedFile &file, qsizetype size);

// What an honest file of that size costs: KELF's own page, padded with
// blank lines after it up to the size. It opens.
QByteArray anchorFile(qsizetype size);

} // namespace kelf::bench
