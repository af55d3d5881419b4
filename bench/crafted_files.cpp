// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "crafted_files.h"

#include "wml/page_document.h"

namespace kelf::bench {

namespace {

constexpr int kDeclarationsEach = 12;
// The loop stops earlier once half the size is used up: at 64 KiB that happens after 159 levels,
// so this cap takes effect only for larger files.
constexpr int kMostLevels = 250;

// Nested elements that each declare twelve prefixes, in the first half of
// the file, then siblings with twelve attributes in the outermost
// prefixes: a parser that looks a prefix up through every declaration in
// scope does work that grows with the product of the two.
QByteArray deepNamespaces(qsizetype size)
{
    QByteArray levels = "<wml>";
    QByteArray closing = "</wml>";
    int depth = 0;
    while (depth < kMostLevels) {
        QByteArray element = "<e";
        for (int j = 0; j < kDeclarationsEach; ++j)
            element += " xmlns:p" + QByteArray::number(depth) + '_' + QByteArray::number(j) + "=\"u\"";
        element += '>';
        // The 4 is the length of the "</e>" that this level adds to closing. The first level needs
        // 5 + 185 + 6 + 4 = 200 bytes, so size must be at least 400 for the prefixes p0_0 to
        // p0_11, which the siblings use, to be declared.
        if (levels.size() + element.size() + closing.size() + 4 > size / 2)
            break;
        levels += element;
        closing.prepend("</e>");
        ++depth;
    }
    QByteArray sibling = "<s";
    for (int j = 0; j < kDeclarationsEach; ++j)
        sibling += " p0_" + QByteArray::number(j) + ":a=\"\"";
    sibling += "/>";
    QByteArray bytes = levels;
    while (bytes.size() + sibling.size() + closing.size() <= size)
        bytes += sibling;
    return bytes + closing;
}

} // namespace

const std::vector<CraftedFile> &craftedFiles()
{
    // Built on the first call and kept until exit, so callers may hold the reference. The counting
    // process of reader_work.cpp is told its kind as an index into this list. In the nested
    // entities, one "&e2;" of 4 bytes expands to 5 x 5 = 25 copies of "<b>x</b>", 200 characters.
    static const std::vector<CraftedFile> files = {
        {"attributes", "<wml", " a%1=\"\"", "></wml>"},
        {"namespace declarations", "<wml", " xmlns:a%1=\"u\"", "></wml>"},
        {"attribute defaults", "<!DOCTYPE wml [<!ATTLIST wml", " a%1 CDATA \"\"", ">]><wml/>"},
        {"entity declarations", "<!DOCTYPE wml [", "<!ENTITY e%1 \"x\">", "]><wml/>"},
        {"references through nested entities",
         "<!DOCTYPE wml [<!ENTITY e0 \"<b>x</b>\"><!ENTITY e1 \"&e0;&e0;&e0;&e0;&e0;\">"
         "<!ENTITY e2 \"&e1;&e1;&e1;&e1;&e1;\">]><wml>",
         "&e2;", "</wml>"},
        {"nesting", "<wml><card><p>", "<b>", "</p></card></wml>"},
        {"long element name", "<wml><card><", "aaaaaaaa", "/></card></wml>"},
        {"long attribute value", "<wml><card id=\"", "aaaaaaaa", "\"/></wml>"},
        {"format toggles", "<wml><card><p>", "<b>x</b>", "</p></card></wml>"},
        {"entities", "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"\"><wml><card><p>", "&nbsp;",
         "</p></card></wml>"},
        {"undeclared entities in a value", "<wml><card title=\"", "&x;", "\"/></wml>"},
        {"character references", "<wml><card><p>", "&#65;", "</p></card></wml>"},
        {"comments", "<wml><card><p>", "<!---->", "</p></card></wml>"},
        {"raw ampersands", "<wml><card><p>", "&", "</p></card></wml>"},
        {"blank lines", "<wml><card><p>", "\n", "</p></card></wml>"},
        {"deep namespaces", {}, {}, {}, deepNamespaces},
        {"attributes in an entity's text", "<!DOCTYPE wml [<!ENTITY e \"<x", " a%1=''", "/>\">]><wml>&e;</wml>"},
    };
    return files;
}

QByteArray crafted(const CraftedFile &file, qsizetype size)
{
    if (file.make)
        return file.make(size);
    QByteArray bytes = file.head;
    for (int i = 0;; ++i) {
        // The number keeps the names distinct, since XML forbids the same attribute twice in a
        // tag. It also lengthens the piece, from 6 bytes with a0 to 7 with a10, so the room left
        // is checked anew each round. An empty piece would never end the loop: a kind without one
        // must set make.
        const QByteArray piece = QByteArray(file.piece).replace("%1", QByteArray::number(i));
        if (bytes.size() + piece.size() + file.tail.size() > size)
            break;
        bytes += piece;
    }
    return bytes + file.tail;
}

QByteArray anchorFile(qsizetype size)
{
    Page page;
    page[0].text = QStringLiteral("Willkommen");
    page[1].text = QStringLiteral("bei KELF!");
    QByteArray bytes = pageDocument(page);
    // XML allows white space after the root element, so the padding adds size without changing the
    // page. A page already longer than size is returned unpadded.
    while (bytes.size() + 1 <= size)
        bytes += '\n';
    return bytes;
}

} // namespace kelf::bench
