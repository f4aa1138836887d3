/*
 * Reads a DBF table once, front to back, through a file it either owns (open) or borrows from the
 * caller (over). Both entry points hand read a HeldFile and a callable for the .cpg text. read
 * checks the size limit, reads the fixed header and then the rest of it, validates it, and only
 * then resolves the code page before building the reader, which indexes the columns by upper-case
 * name. next serves records out of window_, which fillWindow refills with whole records, and it
 * skips deleted ones while recordsRead_ counts every record. A DbfRecord is a view into window_,
 * so it is only valid until a refill; its accessors decode one field with the reader's header and
 * code page.
 */
#include "services/dbf/DbfReader.h"

#include "services/Error.h"
#include "services/dbf/DbfFieldCodec.h"
#include "services/dbf/TableCodePage.h"
#include "services/text/Text.h"

#include <algorithm>

namespace velmora {

namespace {

// Records per fill are kWindowBytes / recordLength, and at least one. For example, 200-byte
// records give 5242 records per fill, which is a window of 1,048,400 bytes.
constexpr std::size_t kWindowBytes = 1 << 20;
constexpr char kLive = ' ';
constexpr char kDeleted = '*';

} // namespace

DbfReader DbfReader::open(const std::filesystem::path& file, LockedFile::Lock lock,
                          std::string tableName) {
    // An empty result means the lock could not be had, which is reported as the table being in
    // use.
    std::optional<LockedFile> locked = LockedFile::tryOpenWaiting(file, lock);
    if (!locked) {
        throw Error(ErrorKind::TableInUse, {.file = file, .table = tableName});
    }
    // The table name is copied into the lambda because tableName is moved into read on the next
    // line, and cpg() is only called later, inside read.
    const auto cpg = [&file, table = tableName] { return cpgBeside(file, table); };
    return read(std::move(*locked), std::move(tableName), cpg);
}

DbfReader DbfReader::over(LockedFile& file, std::string tableName, LockedFile* cpg) {
    // The caller's file may already have been read, and the header must be read from offset 0.
    file.rewind();
    const auto heldCpg = [cpg]() -> std::optional<CompanionText> {
        if (cpg == nullptr) {
            return std::nullopt;
        }
        return cpgHeld(*cpg);
    };
    // std::ref selects the reference_wrapper alternative of HeldFile, so the reader borrows the
    // caller's file rather than owning it.
    return read(std::ref(file), std::move(tableName), heldCpg);
}

DbfReader DbfReader::read(HeldFile held, std::string tableName,
                          const std::function<std::optional<CompanionText>()>& cpg) {
    // Both alternatives yield a LockedFile&: the owned file directly, and the reference_wrapper by
    // its conversion.
    LockedFile& locked = std::visit([](auto& file) -> LockedFile& { return file; }, held);
    const std::filesystem::path& file = locked.path();
    // The size is checked before a single byte is read.
    if (locked.size() > kMaxTableBytes) {
        throw Error(ErrorKind::TableTooLarge,
                    {.file = file, .table = tableName, .limit = kMaxTableBytes});
    }
    // A file shorter than the fixed header gives a short string, which is resized to the bytes
    // actually read and left for checkDbfHeader to judge.
    std::string start(std::min<std::uint64_t>(locked.size(), kDbfFixedHeaderSize), '\0');
    start.resize(locked.read(start.data(), start.size()));
    const std::size_t headerLength = dbfHeaderLength(start);
    // The rest of the header is read only when it is longer than what is already read and fits in
    // the file; otherwise start stays as it is for the check. For example, a header length of 289
    // reads 289 - had more bytes.
    if (headerLength > start.size() && headerLength <= locked.size()) {
        const std::size_t had = start.size();
        start.resize(headerLength);
        // This resizes to what was really read, so a short read leaves a short header rather than
        // trailing zeros.
        start.resize(had + locked.read(start.data() + had, headerLength - had));
    }
    DbfHeader header = checkDbfHeader(start, locked.size(), file, tableName);
    // The .cpg file is read only after the header has passed its check, so a damaged table fails
    // without it being touched.
    CodePage codePage = tableCodePage(header.languageDriver, cpg(), file, tableName);
    return DbfReader(std::move(held), std::move(tableName), std::move(header), std::move(codePage));
}

LockedFile& DbfReader::held() {
    return std::visit([](auto& file) -> LockedFile& { return file; }, file_);
}

const LockedFile& DbfReader::held() const {
    return std::visit([](const auto& file) -> const LockedFile& { return file; }, file_);
}

DbfReader::DbfReader(HeldFile file, std::string tableName, DbfHeader header, CodePage codePage)
    : file_(std::move(file)), tableName_(std::move(tableName)), header_(std::move(header)),
      codePage_(std::move(codePage)) {
    // emplace does not overwrite, so when two columns share an upper-case name the first index is
    // kept.
    for (std::size_t index = 0; index < header_.columns.size(); ++index) {
        columnsByName_.emplace(text::asciiUpper(header_.columns[index].name), index);
    }
}

std::size_t DbfReader::column(std::string_view fieldName) const {
    // The name is upper-cased the same way as the keys, so "name" and "NAME" find the same column.
    const auto found = columnsByName_.find(text::asciiUpper(fieldName));
    if (found == columnsByName_.end()) {
        throw Error(ErrorKind::TableFieldMissing,
                    {.file = file(), .table = tableName_, .field = std::string(fieldName)});
    }
    return found->second;
}

bool DbfReader::hasColumn(std::string_view fieldName) const {
    return columnsByName_.count(text::asciiUpper(fieldName)) > 0;
}

std::optional<DbfRecord> DbfReader::next() {
    while (true) {
        // The window is refilled only once every record in it has been handed out; a false return
        // from fillWindow ends the table.
        if (windowAt_ >= window_.size() && !fillWindow()) {
            return std::nullopt;
        }
        // window_ only ever holds whole records, so this view is exactly recordLength bytes long.
        const std::string_view record =
            std::string_view(window_).substr(windowAt_, header_.recordLength);
        windowAt_ += header_.recordLength;
        // The number counts deleted records too and starts from 1.
        const std::size_t number = ++recordsRead_;
        // A record's first byte is its deletion flag.
        if (record.front() == kLive) {
            return DbfRecord(*this, record, number);
        }
        // A deleted record is passed over and the loop reads the next one; any other flag byte
        // stops the read.
        if (record.front() != kDeleted) {
            damagedAt(number, ErrorReason::DeletionFlag);
        }
    }
}

// Reads the next whole records into the window; false when the header's records are all read.
// After the last record, what the header left over is read too: it must be the end-of-file
// mark, as the header check allowed.
bool DbfReader::fillWindow() {
    // The records the header promises that have not been read yet.
    const std::size_t remaining = header_.recordCount - recordsRead_;
    if (remaining == 0) {
        // trailingBytes is cleared before the read, so a further call at the end reads nothing
        // more. A missing or wrong mark is reported against record recordsRead_ + 1.
        if (header_.trailingBytes == 1) {
            char mark = 0;
            header_.trailingBytes = 0;
            if (held().read(&mark, 1) != 1 || mark != kDbfEndOfFileMark) {
                damagedAt(recordsRead_ + 1, ErrorReason::RecordsBeyondCount);
            }
        }
        return false;
    }
    // The floor of 1 lets a record longer than the window still be read, one record per fill.
    const std::size_t perWindow = std::max<std::size_t>(1, kWindowBytes / header_.recordLength);
    const std::size_t count = std::min(remaining, perWindow);
    window_.resize(count * header_.recordLength);
    // A short read means the file ended before the header's record count; it is reported at the
    // first record of this fill.
    if (held().read(window_.data(), window_.size()) != window_.size()) {
        damagedAt(recordsRead_ + 1, ErrorReason::RecordsMissing);
    }
    windowAt_ = 0;
    return true;
}

void DbfReader::damagedAt(std::size_t record, ErrorReason reason) const {
    throw Error(ErrorKind::TableDamaged,
                {.file = file(), .table = tableName_, .record = record, .reason = reason});
}

namespace {

FieldValue valueOf(const DbfHeader& header, const CodePage& page, std::string_view record,
                   std::size_t column) {
    const DbfColumn& info = header.columns[column];
    // The field is sliced from the record at the column's offset and width, then decoded with the
    // table's code page.
    return decodeField(info, header.levelSeven, page, record.substr(info.offset, info.width));
}

} // namespace

std::string DbfRecord::text(std::size_t column) const {
    return valueAsText(valueOf(reader_->header_, reader_->codePage_, bytes_, column));
}

double DbfRecord::number(std::size_t column) const {
    const DbfColumn& info = reader_->header_.columns[column];
    const FieldValue value = valueOf(reader_->header_, reader_->codePage_, bytes_, column);
    const auto unreadable = [&](ErrorReason reason, std::string shown) {
        return Error(ErrorKind::TableValueUnreadable, {.file = reader_->file(),
                                                       .table = reader_->tableName_,
                                                       .record = number_,
                                                       .field = info.name,
                                                       .value = std::move(shown),
                                                       .reason = reason});
    };
    // The column type is checked before its value, so a character field is refused even when its
    // text looks like a number.
    if (!readsAsNumber(info)) {
        // The value shown in the error is the column's type letter.
        throw unreadable(ErrorReason::FieldNotNumeric, std::string(1, info.type));
    }
    const auto parsed = valueAsNumber(value);
    if (!parsed) {
        // The value shown in the error is the field's text as read.
        throw unreadable(ErrorReason::NotANumber, valueAsText(value));
    }
    return *parsed;
}

std::int64_t DbfRecord::integer(std::size_t column) const {
    const double exact = number(column);
    // An empty result means no int64 can hold the value; the error shows the number in its general
    // form.
    const auto nearest = nearestInteger(exact);
    if (!nearest) {
        const DbfColumn& info = reader_->header_.columns[column];
        throw Error(ErrorKind::TableValueUnreadable, {.file = reader_->file(),
                                                      .table = reader_->tableName_,
                                                      .record = number_,
                                                      .field = info.name,
                                                      .value = generalNumberText(exact),
                                                      .reason = ErrorReason::NumberTooLarge});
    }
    return *nearest;
}

} // namespace velmora
