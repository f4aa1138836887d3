/*
 * Reads a service document in one streaming pass and sorts the records of eight named sections
 * into a map that exists before parsing starts. The Reader takes start, end and text events from
 * the XML stream and uses its depth to find the root, SALIDAS, the sequence listasal, the record
 * listasal and salida levels. It hands each value and its text to a SauceRecordBuilder, which
 * turns each finished record into a SauceRecord. load and parse differ only in where the XML comes
 * from. Both stream the whole input first and only then check the root and SALIDAS, so a wrong
 * file fails after it has been read.
 */
#include "formats/ServiceSections.h"

#include "services/Error.h"
#include "services/xml/XmlStream.h"

#include <optional>
#include <utility>

namespace velmora {

namespace {

// Every section a conversion reads.
const char* const kConvertedSections[] = {"MATERIAS", "TAREAS", "PROFESORES", "AULAS",
                                          "CURSOS",   "GRUPOS", "JORNADAS",   "INTERVALOS"};

// The time frames and their slots read every record as it stands, a valueless one included.
bool keepsEveryRecord(std::string_view section) {
    // Only these two sections are exempt from the cap on valueless records in keepRecord; every
    // other converted section keeps at most kValuelessKept of them.
    return section == "JORNADAS" || section == "INTERVALOS";
}

// Valueless records of the other sections kept as records, each section's first ones.
constexpr std::size_t kValuelessKept = 4;

} // namespace

// Follows the path /SERVICIO/SALIDAS/listasal[@seq]/listasal/salida down the document by
// depth, element names outside any namespace as the path names them, and keeps the records of
// the wanted sections. Whether the root is a service document is judged by local names.
class ServiceSections::Reader : public XmlEvents {
public:
    using Sections = std::map<std::string, Section, std::less<>>;

    // The reader holds a reference to the owner's map, so the ServiceSections must outlive it. The
    // map's keys fix which sections can be filled, since wantedSection only looks names up and
    // never inserts.
    explicit Reader(Sections& sections) : sections_(sections) {}

    // Depth is raised before the switch, so case 1 is the root. Each level's flag also needs the
    // flag of the level above, so a matching element under an unwanted parent is ignored. For
    // example, a depth-3 listasal with seq="AULAS" under a wanted SALIDAS points section_ at the
    // AULAS entry, while seq="OTRAS" sets it to null and every record beneath is skipped.
    void startElement(std::string_view name, bool inNamespace,
                      const XmlAttributes& attributes) override {
        const bool named = !inNamespace;
        switch (++depth_) {
        case 1:
            rootName_ = name;
            underServicio_ = named && name == "SERVICIO";
            break;
        case 2:
            // hasSalidas_ is set by local name alone and stays true once seen, whatever the root
            // or namespace. inSalidas_ also needs an un-namespaced SERVICIO root, and only
            // inSalidas_ lets records be read.
            hasSalidas_ = hasSalidas_ || name == "SALIDAS";
            inSalidas_ = underServicio_ && named && name == "SALIDAS";
            break;
        case 3:
            section_ = inSalidas_ && named && name == "listasal"
                           ? wantedSection(attributes.value("seq"))
                           : nullptr;
            break;
        case 4:
            inRecord_ = section_ != nullptr && named && name == "listasal";
            // The builder is restarted for every depth-4 element, wanted or not, so no value from
            // an earlier record can leak into the next one.
            records_.startRecord();
            break;
        case 5:
            inValue_ = inRecord_ && named && name == "salida";
            if (inValue_) {
                // The dato attribute is passed as found, absent included; the builder decides what
                // an absent one means.
                records_.startValue(attributes.value("dato"));
            }
            break;
        default:
            break;
        }
    }

    void endElement() override {
        // Post-decrement: the switch sees the depth of the element being closed, which matches the
        // case numbers in startElement.
        switch (depth_--) {
        case 2:
            inSalidas_ = false;
            break;
        case 3:
            // Closing a sequence stops its records. keepsEveryRecord_ is left as is, and the next
            // matching sequence overwrites it.
            section_ = nullptr;
            break;
        case 4:
            if (inRecord_) {
                // A record is finished only at its closing tag, once all its values and their text
                // have arrived.
                keepRecord();
                inRecord_ = false;
            }
            break;
        case 5:
            inValue_ = false;
            break;
        default:
            break;
        }
    }

    // A value's text is all the character data inside it, however deep.
    void text(std::string_view text) override {
        // Text outside a wanted salida is dropped, including whitespace between elements. Text
        // inside may arrive in several pieces, and the builder appends them in order.
        if (inValue_) {
            records_.appendText(text);
        }
    }

    // Call this only after the stream has ended, since both flags are set while parsing. The root
    // check comes first, so a file with a wrong root reports WrongRoot even if it has a SALIDAS
    // element. rootName_ holds the local name, so a namespaced SERVICIO root passes here.
    void requireServiceDocument(const std::filesystem::path& file) const {
        if (rootName_ != "SERVICIO") {
            throw Error(ErrorKind::NotAServiceDocument,
                        {.file = file, .value = rootName_, .reason = ErrorReason::WrongRoot});
        }
        if (!hasSalidas_) {
            throw Error(ErrorKind::NotAServiceDocument,
                        {.file = file, .value = rootName_, .reason = ErrorReason::NoSalidas});
        }
    }

private:
    // A missing seq or a name outside the map gives null, which silences the whole sequence. A hit
    // also records whether that section keeps every record.
    Section* wantedSection(const std::optional<std::string>& seq) {
        if (!seq) {
            return nullptr;
        }
        const auto found = sections_.find(*seq);
        if (found == sections_.end()) {
            return nullptr;
        }
        keepsEveryRecord_ = keepsEveryRecord(found->first);
        return &found->second;
    }

    void keepRecord() {
        // read counts every record of the section from 1, kept or not, and across repeated
        // sequences of the same name, so a kept record carries its place in the document. With the
        // cap at 4, the fifth valueless MATERIAS record only raises valuelessLeftOut to 1, and a
        // following record with values is kept with position 6.
        const std::size_t position = ++section_->read;
        if (records_.valueCount() == 0 && !keepsEveryRecord_ &&
            section_->valuelessKept == kValuelessKept) {
            ++section_->valuelessLeftOut;
            // Restarting the builder discards the left-out record, since finishRecord is not
            // called for it.
            records_.startRecord();
            return;
        }
        if (records_.valueCount() == 0) {
            ++section_->valuelessKept;
        }
        section_->records.push_back(records_.finishRecord(position));
    }

    Sections& sections_;
    int depth_ = 0;
    std::string rootName_;
    bool underServicio_ = false;
    bool hasSalidas_ = false;
    bool inSalidas_ = false;
    // The section the current sequence fills; null outside any sequence or in an unwanted one.
    Section* section_ = nullptr;
    bool keepsEveryRecord_ = false;
    bool inRecord_ = false;
    bool inValue_ = false;
    // One builder serves every record in turn, holding only the record being read.
    SauceRecordBuilder records_;
};

// Each converted section gets an empty entry up front, so records() returns an empty list for a
// section the document lacks rather than the static fallback.
ServiceSections::ServiceSections() {
    for (const char* name : kConvertedSections) {
        sections_.emplace(name, Section());
    }
}

// The result is returned by value, and the Reader's reference to its map is not used after
// streaming ends.
ServiceSections ServiceSections::load(const std::filesystem::path& document) {
    ServiceSections sections;
    Reader reader(sections.sections_);
    const XmlOutline outline = serviceDocumentOutline();
    streamXmlFile(document, reader, &outline);
    reader.requireServiceDocument(document);
    return sections;
}

ServiceSections ServiceSections::parse(const std::string& xml, const std::filesystem::path& file) {
    ServiceSections sections;
    Reader reader(sections.sections_);
    const XmlOutline outline = serviceDocumentOutline();
    streamXmlText(xml, file, reader, &outline);
    reader.requireServiceDocument(file);
    return sections;
}

// The static empty vector gives a reference that stays valid for a name that was never a converted
// section.
const std::vector<SauceRecord>& ServiceSections::records(const std::string& section) const {
    static const std::vector<SauceRecord> none;
    const auto found = sections_.find(section);
    return found == sections_.end() ? none : found->second.records;
}

std::size_t ServiceSections::valuelessLeftOut(const std::string& section) const {
    const auto found = sections_.find(section);
    return found == sections_.end() ? 0 : found->second.valuelessLeftOut;
}

XmlOutline serviceDocumentOutline() {
    return {"SALIDAS", 100000};
}

} // namespace velmora
