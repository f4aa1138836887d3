/*
 * Turns an Error's kind and details into the one-line technical text that what() returns, and
 * gives the fixed names of kinds, reasons and roles that this text is made of. The constructor
 * calls summary, which starts from kindName and appends a name=value pair for each detail that is
 * set, using reasonName and roleName for the enum fields. lastSystemError packs errno into the
 * error_code that the details' system field holds. Each name is the enumerator's words in lower
 * case, joined by hyphens.
 */
#include "services/Error.h"
#include "services/files/FileSystem.h"

#include <cerrno>

namespace velmora {

namespace {

// Pairs are appended in a fixed order, file first and limit last, so the same kind and details
// always give the same text. Example: TableInUse with only file and table set gives "table-in-use
// file=<path> table=<name>".
std::string summary(ErrorKind kind, const ErrorDetails& d) {
    std::string out = kindName(kind);
    // Empty strings are left out, so an unset text field adds nothing rather than a bare "name=".
    const auto add = [&out](const char* name, const std::string& value) {
        if (!value.empty()) {
            out += std::string(" ") + name + "=" + value;
        }
    };
    // Zero is left out, which fits record, line and column using 0 for none; a real count or limit
    // of 0 is therefore not shown either.
    const auto addNumber = [&out](const char* name, std::uint64_t value) {
        if (value != 0) {
            out += std::string(" ") + name + "=" + std::to_string(value);
        }
    };
    add("file", pathToUtf8(d.file));
    add("table", d.table);
    add("section", d.section);
    addNumber("record", d.record);
    add("field", d.field);
    add("item", d.item);
    add("value", d.value);
    add("expected", d.expected);
    addNumber("line", d.line);
    addNumber("column", d.column);
    // reasonName gives an empty string for None, so add drops the pair when no reason applies;
    // role and other-role below work the same way through roleName.
    add("reason", reasonName(d.reason));
    // cause is optional; when set, it is written as the earlier error's kind name.
    if (d.cause) {
        add("cause", kindName(*d.cause));
    }
    // An error_code is true only when its value is non-zero, so a zero errno adds nothing;
    // message() is the category's own wording.
    if (d.system) {
        add("system", d.system.message());
    }
    add("role", roleName(d.role));
    add("other-role", roleName(d.otherRole));
    addNumber("count", d.count);
    addNumber("limit", d.limit);
    return out;
}

} // namespace

// The base class is initialized before the members, so summary reads details before they are moved
// into details_; the text of what() is fixed here.
Error::Error(ErrorKind kind, ErrorDetails details)
    : std::runtime_error(summary(kind, details)), kind_(kind), details_(std::move(details)) {}

// errno is read at this call, so it must come right after the failing system call, before anything
// that may set errno again; generic_category lets callers compare the code with std::errc values.
std::error_code lastSystemError() {
    return {errno, std::generic_category()};
}

// There is no default case: every enumerator has its own case, so a compiler's switch warning can
// flag a kind that is added without a name.
const char* kindName(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::FileNotFound:
        return "file-not-found";
    case ErrorKind::NotARegularFile:
        return "not-a-regular-file";
    case ErrorKind::FileUnreadable:
        return "file-unreadable";
    case ErrorKind::FileNotWritten:
        return "file-not-written";
    case ErrorKind::OutputNotAFile:
        return "output-not-a-file";
    case ErrorKind::FolderUnreadable:
        return "folder-unreadable";
    case ErrorKind::SavedButNotConfirmed:
        return "saved-but-not-confirmed";
    case ErrorKind::ReportNotWritten:
        return "report-not-written";
    case ErrorKind::ReportNotConfirmed:
        return "report-not-confirmed";
    // Example: an OutputClash with file, reason ReachedOtherwise, role Report and otherRole
    // Document prints as "output-clash file=<path> reason=reached-otherwise role=report
    // other-role=document", in the order summary uses.
    case ErrorKind::OutputClash:
        return "output-clash";
    case ErrorKind::DocumentTooLarge:
        return "document-too-large";
    case ErrorKind::DocumentNotWellFormed:
        return "document-not-well-formed";
    case ErrorKind::DocumentDeclaresEntities:
        return "document-declares-entities";
    case ErrorKind::DocumentTooComplex:
        return "document-too-complex";
    case ErrorKind::DocumentTextTooLong:
        return "document-text-too-long";
    case ErrorKind::DocumentTooMuchOutside:
        return "document-too-much-outside";
    case ErrorKind::NotAServiceDocument:
        return "not-a-service-document";
    case ErrorKind::NoTimeFrame:
        return "no-time-frame";
    case ErrorKind::FramesUnreadable:
        return "frames-unreadable";
    case ErrorKind::FramesNotChosen:
        return "frames-not-chosen";
    case ErrorKind::UnknownFrame:
        return "unknown-frame";
    case ErrorKind::TooManyFrames:
        return "too-many-frames";
    case ErrorKind::FramesNotOffered:
        return "frames-not-offered";
    case ErrorKind::BadMinutes:
        return "bad-minutes";
    case ErrorKind::BadTime:
        return "bad-time";
    case ErrorKind::EndBeforeStart:
        return "end-before-start";
    case ErrorKind::BadOrder:
        return "bad-order";
    case ErrorKind::ExchangeFolderMissing:
        return "exchange-folder-missing";
    case ErrorKind::ExchangeFolderIsFile:
        return "exchange-folder-is-file";
    case ErrorKind::TableNotFound:
        return "table-not-found";
    case ErrorKind::TableInUse:
        return "table-in-use";
    case ErrorKind::TableReadOnly:
        return "table-read-only";
    case ErrorKind::TableNamedTwice:
        return "table-named-twice";
    case ErrorKind::TableDamaged:
        return "table-damaged";
    case ErrorKind::TableTooLarge:
        return "table-too-large";
    case ErrorKind::TableWouldBeTooLarge:
        return "table-would-be-too-large";
    case ErrorKind::TableFieldMissing:
        return "table-field-missing";
    case ErrorKind::TableValueUnreadable:
        return "table-value-unreadable";
    case ErrorKind::TableNotWritten:
        return "table-not-written";
    case ErrorKind::TableNotAsWritten:
        return "table-not-as-written";
    case ErrorKind::UnknownCodePage:
        return "unknown-code-page";
    case ErrorKind::ValueDoesNotFit:
        return "value-does-not-fit";
    case ErrorKind::WorkFolderFailed:
        return "work-folder-failed";
    case ErrorKind::ReplacementFailed:
        return "replacement-failed";
    case ErrorKind::ReplacementInProgress:
        return "replacement-in-progress";
    case ErrorKind::ReplacementJournalDamaged:
        return "replacement-journal-damaged";
    case ErrorKind::ReplacementNotTidied:
        return "replacement-not-tidied";
    case ErrorKind::ResultNotSaved:
        return "result-not-saved";
    case ErrorKind::IniNotWritten:
        return "ini-not-written";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; summary
    // still gets a name rather than a null pointer.
    return "unknown";
}

// One reason can serve several kinds (NotANumber serves BadMinutes and TableValueUnreadable), so
// its name alone tells only the refinement, and what() puts it after the kind's name.
const char* reasonName(ErrorReason reason) {
    switch (reason) {
    case ErrorReason::None:
        // Empty so that summary, which skips empty values, writes no "reason=" for errors without
        // a refinement.
        return "";
    case ErrorReason::EmptyFile:
        return "empty-file";
    case ErrorReason::NotXml:
        return "not-xml";
    case ErrorReason::NoRootElement:
        return "no-root-element";
    case ErrorReason::ContentAfterRoot:
        return "content-after-root";
    case ErrorReason::TagMismatch:
        return "tag-mismatch";
    case ErrorReason::ElementNotClosed:
        return "element-not-closed";
    case ErrorReason::InvalidCharacter:
        return "invalid-character";
    case ErrorReason::WrongEncoding:
        return "wrong-encoding";
    case ErrorReason::UnsupportedEncoding:
        return "unsupported-encoding";
    case ErrorReason::UndeclaredEntity:
        return "undeclared-entity";
    case ErrorReason::StrayAmpersand:
        return "stray-ampersand";
    case ErrorReason::BadComment:
        return "bad-comment";
    case ErrorReason::BadDoctype:
        return "bad-doctype";
    case ErrorReason::BadDeclaration:
        return "bad-declaration";
    case ErrorReason::BadAttribute:
        return "bad-attribute";
    case ErrorReason::BadMarkup:
        return "bad-markup";
    case ErrorReason::OtherSyntax:
        return "other-syntax";
    case ErrorReason::TooDeep:
        return "too-deep";
    case ErrorReason::TooManyAttributes:
        return "too-many-attributes";
    case ErrorReason::TooManyNamespaces:
        return "too-many-namespaces";
    case ErrorReason::TooManyAttributeDefaults:
        return "too-many-attribute-defaults";
    case ErrorReason::WrongRoot:
        return "wrong-root";
    case ErrorReason::NoSalidas:
        return "no-salidas";
    case ErrorReason::NotANumber:
        return "not-a-number";
    case ErrorReason::NumberTooLarge:
        return "number-too-large";
    case ErrorReason::FieldNotNumeric:
        return "field-not-numeric";
    case ErrorReason::MadeByHoradia:
        return "made-by-horadia";
    case ErrorReason::MadeByConversion:
        return "made-by-conversion";
    case ErrorReason::TableFileEmpty:
        return "table-file-empty";
    case ErrorReason::TableFileTooShort:
        return "table-file-too-short";
    case ErrorReason::NotDbase:
        return "not-dbase";
    case ErrorReason::HeaderLength:
        return "header-length";
    case ErrorReason::HeaderCut:
        return "header-cut";
    case ErrorReason::NoFields:
        return "no-fields";
    case ErrorReason::FieldName:
        return "field-name";
    case ErrorReason::FieldType:
        return "field-type";
    case ErrorReason::FieldWidth:
        return "field-width";
    case ErrorReason::DescriptorsOverrun:
        return "descriptors-overrun";
    case ErrorReason::NoTerminator:
        return "no-terminator";
    case ErrorReason::RecordLength:
        return "record-length";
    case ErrorReason::RecordsMissing:
        return "records-missing";
    case ErrorReason::RecordsBeyondCount:
        return "records-beyond-count";
    case ErrorReason::DeletionFlag:
        return "deletion-flag";
    case ErrorReason::LanguageDriver:
        return "language-driver";
    case ErrorReason::CpgFile:
        return "cpg-file";
    case ErrorReason::CpgNotAFile:
        return "cpg-not-a-file";
    case ErrorReason::CpgTooLong:
        return "cpg-too-long";
    case ErrorReason::UndoFailed:
        return "undo-failed";
    case ErrorReason::NothingMoved:
        return "nothing-moved";
    case ErrorReason::OldSetInPlace:
        return "old-set-in-place";
    case ErrorReason::NewSetInPlace:
        return "new-set-in-place";
    case ErrorReason::OldSetHalfAside:
        return "old-set-half-aside";
    case ErrorReason::NewSetHalfIn:
        return "new-set-half-in";
    case ErrorReason::MarkedReadOnly:
        return "marked-read-only";
    case ErrorReason::ReachedOtherwise:
        return "reached-otherwise";
    case ErrorReason::InsideFolder:
        return "inside-folder";
    }
    // As in kindName, only a value outside the enumerators ends here.
    return "unknown";
}

// The same names fill both role and other-role of an OutputClash, so one list serves the two
// fields.
const char* roleName(FileRole role) {
    switch (role) {
    case FileRole::None:
        // Empty so that an unset role or otherRole leaves no "role=" or "other-role=" in what().
        return "";
    case FileRole::Document:
        return "document";
    case FileRole::ExchangeTable:
        return "exchange-table";
    case FileRole::Solution:
        return "solution";
    case FileRole::ResultDocument:
        return "result-document";
    case FileRole::OwnFile:
        return "own-file";
    case FileRole::Report:
        return "report";
    case FileRole::NotesFile:
        return "notes-file";
    }
    // Fallback for a value outside the enumerators, as in the two functions above.
    return "unknown";
}

} // namespace velmora
