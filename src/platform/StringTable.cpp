// Lookup and formatting over the string table data of src/res/StringTable.cpp.
#include "platform/StringTable.h"
#include "res/StringTableData.h"
#include <QStringDecoder>
#include <algorithm>

namespace {
const StringEntry* Find(UINT id)
{
    const StringEntry* begin = g_stringTable;
    const StringEntry* end = g_stringTable + g_stringTableSize;
    const StringEntry* it = std::lower_bound(begin, end, id,
        [](const StringEntry& e, UINT n) { return e.id < n; });
    return it != end && it->id == id ? it : nullptr;
}
}

bool HasString(UINT id) { return Find(id) != nullptr; }

QString LoadQString(UINT id)
{
    const StringEntry* e = Find(id);
    return e ? QString::fromUtf8(e->text) : QString();
}

std::string LoadString(UINT id)
{
    const StringEntry* e = Find(id);
    return e ? std::string(e->text) : std::string();
}

QString FormatText(const QString& text, const QString& a1, const QString& a2)
{
    // One pass so that a %2 inside the first argument is not replaced again.
    QString out;
    out.reserve(text.size() + a1.size() + a2.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            out += text[i + 1] == u'1' ? a1 : a2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString FormatString1(UINT id, const QString& a1) { return FormatText(LoadQString(id), a1); }

QString FormatString2(UINT id, const QString& a1, const QString& a2)
{
    return FormatText(LoadQString(id), a1, a2);
}

QString BytesToDisplay(const std::string& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}
