#pragma once
// Reads comma- and quote-separated fields from text held whole in memory,
// so the file it came from can change (or be rewritten) while fields are taken.
#include <QString>

namespace FieldReader {

class Reader
{
public:
    explicit Reader(QString text);

    bool AtEnd() const;
    // Takes the next field together with the comma or line end that ends it.
    QString ReadField();

private:
    void skipBlanks();
    bool atLineEnd() const;
    void consumeLineEnd();
    QString readQuoted();
    QString readPlain();
    void consumeTerminator();

    QString text_;
    qsizetype pos_ = 0;
    bool fieldAfterComma_ = false; // "a," still owes an empty field at the end
};

} // namespace FieldReader
