/*
 * Holds one table's rows as fixed-width records in the byte form the DBF writer takes, so writing
 * the table copies whole blocks. The constructor lays out each field's offset and width. append
 * adds a blank row, the setters encode values into a field's bytes and report cut or replaced text
 * to an observer, and writeTo passes the blocks to writeDbfTable. Rows sit in blocks of about 256
 * KiB. After keepRowsOnDiskIn, every block but the newest few goes to a scratch file and is freed,
 * and reads of those come back through a one-block cache. Rows on disk can be read but never
 * changed.
 */
#include "formats/TableRows.h"

#include "services/Error.h"
#include "services/dbf/DbfFieldCodec.h"
#include "services/dbf/DbfWriter.h"
#include "services/files/ExchangeFolder.h"
#include "services/files/ScratchFile.h"
#include "services/text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace velmora {

namespace {

// The byte append writes at the start of every new record. In dBase files a record's first byte is
// its deletion flag, and a space there means the row is live.
constexpr char kLive = ' ';
// Every integer field is numeric, 11 characters wide. Every float field is 20 wide with 4
// decimals, and setFloat copies exactly kFloatWidth characters.
constexpr std::size_t kIntegerWidth = 11;
constexpr std::size_t kFloatWidth = 20;
constexpr int kFloatDecimals = 4;
// The target size of a block. A 100-byte record gives 262144 / 100 = 2621 records per block.
constexpr std::size_t kBlockBytes = 256 * 1024;

// The widths returned here are both what the constructor lays out and what writeTo puts in the
// header, so the record bytes and the header agree. The throw is reached only for a FieldType
// value outside its four enumerators.
NewDbfColumn columnOf(const FieldDef& field) {
    const std::string name(field.name);
    switch (field.type) {
    case FieldType::Text:
        return {name, 'C', field.width, 0};
    case FieldType::Boolean:
        return {name, 'L', 1, 0};
    case FieldType::Integer:
        return {name, 'N', static_cast<int>(kIntegerWidth), 0};
    case FieldType::Float:
        return {name, 'N', static_cast<int>(kFloatWidth), kFloatDecimals};
    }
    throw std::logic_error("unknown field type");
}

// Only spaces are trimmed, and only from the right, so "ABC  " gives "ABC". All spaces give an
// empty view.
std::string_view trimmedRight(std::string_view bytes) {
    const auto end = bytes.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1);
}

} // namespace

// The blocks of rows that went to disk: blocks_[0, blocks) are in the file, their strings
// emptied; the one read back last is kept.
struct TableRows::Spill {
    // cached names the block held in cache, or SIZE_MAX when none is. blocksInMemory is how many
    // of the newest blocks stay in memory.
    explicit Spill(ScratchFile opened) : file(std::move(opened)) {}

    ScratchFile file;
    std::size_t blocksInMemory = 0;
    std::size_t blocks = 0;
    std::string cache;
    std::size_t cached = SIZE_MAX;

    // Every read or write failure on the scratch file becomes TableNotWritten, naming the scratch
    // file and the table.
    [[noreturn]] void fail(const std::string& table, std::error_code why) const {
        throw Error(ErrorKind::TableNotWritten,
                    {.file = file.path(), .table = table, .system = why});
    }
};

// Defaulted here, where Spill is a complete type, because the owning pointer to it needs the full
// type to be destroyed.
TableRows::~TableRows() = default;
TableRows::TableRows(TableRows&&) noexcept = default;
TableRows& TableRows::operator=(TableRows&&) noexcept = default;

// Each field's offset is recordLength_ as it stood before that field, so offsets are running sums
// of the widths before them. recordsPerBlock_ is at least 1, so a record wider than kBlockBytes
// still gets a block of its own.
TableRows::TableRows(const TableLayout& layout, std::uint64_t maxBytes)
    : layout_(layout), maxBytes_(maxBytes), codePage_(CodePage::windows1252()) {
    for (const FieldDef& field : layout_.fields) {
        const NewDbfColumn column = columnOf(field);
        offsets_.push_back(recordLength_);
        widths_.push_back(static_cast<std::size_t>(column.width));
        recordLength_ += static_cast<std::size_t>(column.width);
    }
    recordsPerBlock_ = std::max<std::size_t>(1, kBlockBytes / recordLength_);
}

// Writing to a row whose block is already on disk is refused, since the change would never reach
// the file.
char* TableRows::recordBytes(std::size_t row) {
    if (spill_ && row / recordsPerBlock_ < spill_->blocks) {
        throw std::logic_error("a row that went to disk cannot be changed");
    }
    return blocks_[row / recordsPerBlock_].data() + (row % recordsPerBlock_) * recordLength_;
}

// Const access goes through block(), so spilled rows are read back. The pointer stays valid only
// until another spilled block replaces the cache.
const char* TableRows::recordBytes(std::size_t row) const {
    return block(row / recordsPerBlock_).data() + (row % recordsPerBlock_) * recordLength_;
}

// Blocks from spill_->blocks onward are in memory. A spilled block is read whole, at its index
// times the block size. cached is cleared before the read, so a failed read never leaves stale
// bytes marked as valid.
std::string_view TableRows::block(std::size_t index) const {
    if (!spill_ || index >= spill_->blocks) {
        return blocks_[index];
    }
    Spill& spill = *spill_;
    if (spill.cached != index) {
        const std::size_t bytes = recordsPerBlock_ * recordLength_;
        spill.cached = SIZE_MAX;
        spill.cache.resize(bytes);
        if (const std::error_code error =
                spill.file.readAt(index * bytes, spill.cache.data(), bytes)) {
            spill.fail(std::string(layout_.name), error);
        }
        spill.cached = index;
    }
    return spill.cache;
}

// The scratch file is named after the table with a .rows suffix. At least one block stays in
// memory, so append always has a current block. Blocks already beyond the limit are spilled at
// once.
void TableRows::keepRowsOnDiskIn(const std::filesystem::path& folder, std::size_t blocksInMemory) {
    const std::filesystem::path file = folder / (std::string(layout_.name) + ".rows");
    std::error_code error;
    auto spill = std::make_unique<Spill>(ScratchFile::create(file, error));
    if (error) {
        spill->fail(std::string(layout_.name), error);
    }
    spill->blocksInMemory = std::max<std::size_t>(1, blocksInMemory);
    spill_ = std::move(spill);
    spillOldBlocks();
}

// Every block but the last few is full: those go to the file, each at its place.
void TableRows::spillOldBlocks() {
    if (!spill_) {
        return;
    }
    Spill& spill = *spill_;
    const std::size_t bytes = recordsPerBlock_ * recordLength_;
    // With 2 blocks kept in memory, 5 blocks and none spilled, blocks 0, 1 and 2 are written and
    // freed, leaving 3 and 4. Swapping with an empty string releases the block's capacity, which
    // clear would keep.
    while (blocks_.size() > spill.blocks + spill.blocksInMemory) {
        std::string& old = blocks_[spill.blocks];
        if (const std::error_code error = spill.file.writeAt(spill.blocks * bytes, old)) {
            spill.fail(std::string(layout_.name), error);
        }
        std::string().swap(old);
        ++spill.blocks;
    }
}

std::size_t TableRows::append() {
    // The limit is checked on the total bytes including the new row, before anything changes. With
    // 100-byte records and a 1000-byte limit, the 11th append throws.
    if ((count_ + 1) * recordLength_ > maxBytes_) {
        throw Error(ErrorKind::TableWouldBeTooLarge,
                    {.table = std::string(layout_.name), .limit = maxBytes_});
    }
    // A new block starts when the count reaches a multiple of recordsPerBlock_. Reserving the full
    // size keeps it from reallocating, and spilling runs now because the previous block has just
    // filled.
    if (count_ % recordsPerBlock_ == 0) {
        blocks_.emplace_back().reserve(recordsPerBlock_ * recordLength_);
        spillOldBlocks();
    }
    std::string& block = blocks_.back();
    // The new record is all spaces, so every field reads as blank until it is set.
    block.append(recordLength_, ' ');
    block[block.size() - recordLength_] = kLive;
    return count_++;
}

// The scratch file keeps its bytes, but the reset counters make later spills overwrite it from
// offset 0. The cache is dropped so none of it is served for new rows.
void TableRows::clear() {
    blocks_.clear();
    count_ = 0;
    if (spill_) {
        spill_->blocks = 0;
        spill_->cached = SIZE_MAX;
    }
}

// Every setter passes through here. The row must have been appended and the field's declared type
// must match the setter; rows already on disk are then refused by recordBytes.
char* TableRows::fieldBytes(std::size_t row, std::size_t field, FieldType expected) {
    if (row >= count_ || field >= offsets_.size() || layout_.fields[field].type != expected) {
        throw std::logic_error("a value set on a field of another kind or a row not appended");
    }
    return recordBytes(row) + offsets_[field];
}

// The field is blanked first, so a shorter value leaves trailing spaces. Non-ASCII text is encoded
// into the Windows-1252 code page, replacing characters it lacks. Bytes beyond the width are cut.
// Only a cut or replaced value is decoded back and reported to the observer. For example,
// "Matemáticas" in a width-8 field is 11 bytes, so it stores "Matemáti" with cut true.
TableRows::Fitted TableRows::setText(std::size_t row, std::size_t field, std::string_view utf8) {
    char* bytes = fieldBytes(row, field, FieldType::Text);
    const std::size_t width = widths_[field];
    Fitted fitted;
    std::memset(bytes, ' ', width);
    if (utf8::isAscii(utf8)) {
        // Most of what a school writes is plain ASCII, the same bytes in the code page.
        // An empty view may hold no pointer at all, which memcpy must not be given.
        std::copy_n(utf8.data(), std::min(utf8.size(), width), bytes);
        fitted.cut = utf8.size() > width;
    } else {
        const CodePage::Encoded encoded = codePage_.encode(utf8);
        std::memcpy(bytes, encoded.bytes.data(), std::min(encoded.bytes.size(), width));
        fitted.cut = encoded.bytes.size() > width;
        fitted.replaced = encoded.replaced;
    }
    if (fitted.cut || fitted.replaced) {
        fitted.stored = text(row, field);
        if (observer_) {
            observer_(row, field, utf8, fitted);
        }
    }
    return fitted;
}

void TableRows::setBoolean(std::size_t row, std::size_t field, bool value) {
    *fieldBytes(row, field, FieldType::Boolean) = value ? 'T' : 'F';
}

// An empty result from numberDigits is treated as a value with no 20-character form, and
// ValueDoesNotFit then names the field and the value.
void TableRows::setFloat(std::size_t row, std::size_t field, double value) {
    char* bytes = fieldBytes(row, field, FieldType::Float);
    const auto digits = numberDigits(value, kFloatWidth, kFloatDecimals);
    if (!digits) {
        throw Error(ErrorKind::ValueDoesNotFit, {.table = std::string(layout_.name),
                                                 .field = std::string(layout_.fields[field].name),
                                                 .value = generalNumberText(value)});
    }
    std::memcpy(bytes, digits->data(), kFloatWidth);
}

// This goes through the const path, so it also reads spilled rows. Trailing spaces are dropped
// before decoding, so text set with trailing spaces reads back without them.
std::string TableRows::text(std::size_t row, std::size_t field) const {
    const std::string_view bytes(recordBytes(row) + offsets_[field], widths_[field]);
    return codePage_.decode(trimmedRight(bytes));
}

// The local adapter gives the writer the block count and each block through block(), so spilled
// blocks come back from the scratch file one at a time. The last block holds only the records
// appended so far.
void TableRows::writeTo(const std::filesystem::path& folder) const {
    std::vector<NewDbfColumn> columns;
    for (const FieldDef& field : layout_.fields) {
        columns.push_back(columnOf(field));
    }
    class Blocks final : public RecordBlocks {
    public:
        explicit Blocks(const TableRows& rows) : rows_(rows) {}
        std::size_t count() const override { return rows_.blocks_.size(); }
        std::string_view block(std::size_t index) const override { return rows_.block(index); }

    private:
        const TableRows& rows_;
    };
    const std::string name(layout_.name);
    writeDbfTable(newTableFile(folder, name), name, columns, Blocks(*this));
}

} // namespace velmora
