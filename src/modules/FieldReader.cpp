#include "modules/FieldReader.h"

namespace FieldReader {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

Reader::Reader(QString text) : text_(std::move(text)) {}

bool Reader::AtEnd() const
{
    return pos_ >= text_.size() && !fieldAfterComma_;
}

QString Reader::ReadField()
{
    fieldAfterComma_ = false;
    skipBlanks();
    QString field = pos_ < text_.size() && text_.at(pos_) == u'"' ? readQuoted() : readPlain();
    consumeTerminator();
    return field;
}

void Reader::skipBlanks()
{
    while (pos_ < text_.size() && isBlank(text_.at(pos_)))
        ++pos_;
}

// CR LF, and a CR or LF standing alone, all end a line: files edited
// elsewhere seldom keep to one convention.
bool Reader::atLineEnd() const
{
    return pos_ < text_.size() && (text_.at(pos_) == u'\r' || text_.at(pos_) == u'\n');
}

void Reader::consumeLineEnd()
{
    if (text_.at(pos_) == u'\r' && pos_ + 1 < text_.size() && text_.at(pos_ + 1) == u'\n')
        ++pos_;
    ++pos_;
}

// A quoted field stops at its closing mark, or at the line end when the mark
// is missing, so one stray quote cannot swallow the rest of the file.
QString Reader::readQuoted()
{
    ++pos_;
    const qsizetype start = pos_;
    while (pos_ < text_.size() && text_.at(pos_) != u'"' && !atLineEnd())
        ++pos_;
    QString field = text_.mid(start, pos_ - start);
    if (pos_ < text_.size() && text_.at(pos_) == u'"')
        ++pos_;
    // Whatever stands between the closing mark and the next comma is dropped.
    while (pos_ < text_.size() && text_.at(pos_) != u',' && !atLineEnd())
        ++pos_;
    return field;
}

// Blanks before a comma or line end are not part of the name.
QString Reader::readPlain()
{
    const qsizetype start = pos_;
    while (pos_ < text_.size() && text_.at(pos_) != u',' && !atLineEnd())
        ++pos_;
    qsizetype end = pos_;
    while (end > start && isBlank(text_.at(end - 1)))
        --end;
    return text_.mid(start, end - start);
}

void Reader::consumeTerminator()
{
    if (pos_ >= text_.size())
        return;
    if (text_.at(pos_) == u',') {
        ++pos_;
        fieldAfterComma_ = pos_ >= text_.size();
        return;
    }
    consumeLineEnd();
}

} // namespace FieldReader
