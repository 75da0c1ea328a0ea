// The history's records and fields as bytes: where a record's fields are,
// what each says, and how a field is written so that it reads back the
// same and no spreadsheet takes it for a formula.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vp::history {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// No record of this file is near this long.  A quote that opens a longer
// one was never closed, and a line longer than this was never written by
// the game: either costs only its line, and the reader never holds more
// than this of it while it finds out.
inline constexpr size_t kLongestRecord = 1 << 16;

// One record at a time, split at the separators outside quotes.  The
// fields are views: of the bytes themselves, or, for a quoted field with
// a doubled quote in it, of a string the splitter keeps (from record to
// record, so that a long history is read without an allocation a field).
class RecordSplitter {
public:
    enum class Result {
        Whole,
        Bad,    // a quote not closed properly, or a record longer than kLongestRecord
        Short,  // the record may go on in bytes not yet there
    };
    // Splits the record that starts at `start`.  Unless `atEnd`, more bytes
    // may follow `bytes`, and a record that reaches their end is Short.
    Result split(std::string_view bytes, size_t start, bool atEnd);
    // After Whole: where the next record starts.
    size_t end() const { return end_; }
    size_t size() const { return count_; }
    // What the field says: without its quotes, a doubled quote single.
    std::string_view operator[](size_t i) const { return fields_[i].owned ? fields_[i].own : fields_[i].text; }
    // Where the field stands in the bytes, its quotes included.
    size_t begin(size_t i) const { return fields_[i].begin; }
    size_t end(size_t i) const { return fields_[i].end; }

private:
    struct Field {
        size_t begin = 0, end = 0;
        std::string_view text;  // in the bytes, unless `owned`
        std::string own;        // a quoted field's text with its doubled quotes single
        bool owned = false;
    };
    Field& next();
    std::vector<Field> fields_;
    size_t count_ = 0, end_ = 0;
};

// Whether a spreadsheet would take a cell that starts so for a formula.
bool startsLikeFormula(std::string_view text);
// A field as the file writes it: quoted where it holds ";", a quote or a
// line end (or starts like the byte-order mark); with `free`, a text that
// starts like a formula gets an apostrophe first.
std::string encodeField(std::string_view text, bool free = false);
// A free text as it was before encodeField marked it.
std::string_view unmarked(std::string_view text);

}  // namespace vp::history
