// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>
#include <QList>

// The reader's fuzz target: reads bytes as a page and aborts, naming the
// broken rule, when what comes out is not something KELF may show.
void checkReading(const QByteArray &bytes);

// Files to start from: KELF's own pages, an earlier page, foreign decks.
QList<QByteArray> builtInSeeds();
