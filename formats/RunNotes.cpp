/*
 * Keeps a run's notes compactly. Each note is split into shared details (kind, four names, five
 * texts), stored once and found again by hash, and a small entry holding the details' index and
 * the record number. Names are interned to ids and texts are appended to one text buffer, both
 * addressed by 32-bit numbers. add and addOrRepeat feed this store and the per-kind counts; at
 * rebuilds a Note from its entry, and places groups notes for summaries with a few examples each.
 */
#include "formats/RunNotes.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace velmora {

namespace {

// The first size of the slot table. Look-ups wrap with a mask of size minus one, and each growth
// doubles the size, so it stays a power of two.
constexpr std::size_t kFirstSlots = 1024;

// Only these kinds name a table's field; the others' field, where they have one, is a value's
// position in a record, which no summary groups by.
bool fieldIsAPlace(NoteKind kind) {
    return kind == NoteKind::CodeNumbered || kind == NoteKind::TextCut ||
           kind == NoteKind::CharactersReplaced || kind == NoteKind::CodeNotFound;
}

// Folds one value into a running hash. The order of the values matters, so the same names in
// another order hash apart.
std::size_t mixed(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// The texts that tell notes of one kind apart are their value or their code: the others (what
// was stored, the names before and after) go with them, and are compared, not hashed.
std::uint32_t hashOf(const Note& note, const std::array<std::uint32_t, 4>& names) {
    // Only the kind, the four name ids, the value and the code go in. Two notes that differ only
    // in stored, before or after hash alike, and sameDetails tells them apart.
    std::size_t hash = static_cast<std::size_t>(note.kind);
    for (const std::uint32_t name : names) {
        hash = mixed(hash, name);
    }
    const std::hash<std::string_view> text;
    hash = mixed(hash, text(note.value));
    hash = mixed(hash, text(note.code));
    // The high half is folded into the low one, so that its bits still reach the 32-bit result.
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Every index, offset and count is kept in 32 bits; a larger one throws length_error rather than
// wrapping.
std::uint32_t narrowed(std::size_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("more notes than a run can keep");
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

const char* noteKindName(NoteKind kind) {
    switch (kind) {
    case NoteKind::CodeNumbered:
        return "code-numbered";
    case NoteKind::TextCut:
        return "text-cut";
    case NoteKind::CharactersReplaced:
        return "characters-replaced";
    case NoteKind::RecordSkipped:
        return "record-skipped";
    case NoteKind::ValueIgnored:
        return "value-ignored";
    case NoteKind::MinutesUnused:
        return "minutes-unused";
    case NoteKind::RowAdded:
        return "row-added";
    case NoteKind::RowRemoved:
        return "row-removed";
    case NoteKind::CodeMoved:
        return "code-moved";
    case NoteKind::TableNotCompared:
        return "table-not-compared";
    case NoteKind::LessonNotPlaced:
        return "lesson-not-placed";
    case NoteKind::CodeNotFound:
        return "code-not-found";
    case NoteKind::FileLeft:
        return "file-left";
    }
    return "unknown";
}

void RunNotes::add(const Note& note) {
    bool made = false;
    // Unlike addOrRepeat, this adds an entry even when the details already exist; the note's
    // repeats are added to the shared ones as they are given.
    const std::uint32_t details = detailsOf(note, made);
    details_[details].repeats += narrowed(note.repeats);
    addEntry(details, note.record);
}

void RunNotes::addOrRepeat(const Note& note) {
    bool made = false;
    const std::uint32_t details = detailsOf(note, made);
    // A later note with the same details is one more repeat of the first, with its own.
    const std::size_t repeats = (made ? 0 : 1) + note.repeats;
    details_[details].repeats += narrowed(repeats);
    if (made) {
        addEntry(details, note.record);
    }
    // These kinds also count every repeat, on top of the one that addEntry counts per entry; other
    // kinds count entries only.
    if (countsEveryRepeat(note.kind)) {
        counts_[static_cast<std::size_t>(note.kind)] += repeats;
    }
}

void RunNotes::addEntry(std::uint32_t details, std::size_t record) {
    Details& shared = details_[details];
    // firstNote is set only once, so a details record's repeats belong to its first entry.
    if (shared.firstNote == kNone) {
        shared.firstNote = narrowed(notes_.size());
    }
    notes_.push_back({details, narrowed(record)});
    ++counts_[static_cast<std::size_t>(shared.kind)];
}

std::map<NoteKind, std::size_t> RunNotes::countsByKind() const {
    std::map<NoteKind, std::size_t> counts;
    // Kinds with a zero count are left out of the map.
    for (std::size_t kind = 0; kind < kNoteKindCount; ++kind) {
        if (counts_[kind] != 0) {
            counts[static_cast<NoteKind>(kind)] = counts_[kind];
        }
    }
    return counts;
}

Note RunNotes::at(std::size_t index) const {
    if (index >= notes_.size()) {
        throw std::out_of_range("no such note");
    }
    const Entry& entry = notes_[index];
    const Details& d = details_[entry.details];
    // Repeats are reported only on the first entry of shared details and as 0 on the others, so
    // summing them over all notes counts each repeat once.
    return {.kind = d.kind,
            .table = name(d.table),
            .section = name(d.section),
            .record = entry.record,
            .field = name(d.field),
            .value = text(d.value),
            .stored = text(d.stored),
            .code = text(d.code),
            .before = text(d.before),
            .after = text(d.after),
            .reason = name(d.reason),
            .repeats = d.firstNote == index ? d.repeats : 0};
}

std::vector<NotePlace> RunNotes::places(std::size_t examples) const {
    std::vector<NotePlace> places;
    std::map<std::tuple<NoteKind, NameId, NameId, NameId>, std::size_t> placeOf;
    for (std::size_t index = 0; index < notes_.size(); ++index) {
        const Details& d = details_[notes_[index].details];
        // For kinds whose field is a record position, id 0 stands in, so their notes group by
        // kind, table and section alone.
        const NameId field = fieldIsAPlace(d.kind) ? d.field : 0;
        const auto [found, isNew] =
            placeOf.try_emplace({d.kind, d.table, d.section, field}, places.size());
        if (isNew) {
            places.push_back({.kind = d.kind,
                              .table = name(d.table),
                              .section = name(d.section),
                              .field = name(field)});
        }
        NotePlace& place = places[found->second];
        ++place.count;
        // The examples are the first notes met for each place, up to the number asked for; 0 gives
        // counts only.
        if (place.examples.size() < examples) {
            place.examples.push_back(at(index));
        }
    }
    // The sort is stable, so places of one kind keep the order of their first notes.
    std::stable_sort(places.begin(), places.end(),
                     [](const NotePlace& a, const NotePlace& b) { return a.kind < b.kind; });
    return places;
}

std::uint32_t RunNotes::detailsOf(const Note& note, bool& made) {
    const std::array<NameId, 4> names = {nameId(note.table, 0), nameId(note.section, 1),
                                         nameId(note.field, 2), nameId(note.reason, 3)};
    const std::uint32_t hash = hashOf(note, names);
    const std::uint32_t found = findDetails(note, names, hash);
    made = found == kNone;
    if (!made) {
        return found;
    }
    const auto details = narrowed(details_.size());
    details_.push_back({.kind = note.kind,
                        .table = names[0],
                        .section = names[1],
                        .field = names[2],
                        .reason = names[3],
                        .value = keep(note.value),
                        .stored = keep(note.stored),
                        .code = keep(note.code),
                        .before = keep(note.before),
                        .after = keep(note.after),
                        .firstNote = kNone});
    // The new details go into the slot table with their hash; the table may grow and rehash before
    // they are placed.
    index(details, hash);
    return details;
}

std::uint32_t RunNotes::findDetails(const Note& note, const std::array<NameId, 4>& names,
                                    std::uint32_t hash) const {
    // There is no slot table before the first details are made, so nothing can be found.
    if (slots_.empty()) {
        return kNone;
    }
    const std::size_t mask = slots_.size() - 1;
    // Linear probing starts at hash & mask and walks on until an empty slot, which ends the chain.
    // Slots keep the index + 1, so 0 marks an empty slot.
    for (std::size_t slot = hash & mask; slots_[slot].details != 0; slot = (slot + 1) & mask) {
        if (slots_[slot].hash == hash &&
            sameDetails(details_[slots_[slot].details - 1], note, names)) {
            return slots_[slot].details - 1;
        }
    }
    return kNone;
}

bool RunNotes::sameDetails(const Details& d, const Note& note,
                           const std::array<NameId, 4>& names) const {
    return d.kind == note.kind && d.table == names[0] && d.section == names[1] &&
           d.field == names[2] && d.reason == names[3] && text(d.value) == note.value &&
           text(d.stored) == note.stored && text(d.code) == note.code &&
           text(d.before) == note.before && text(d.after) == note.after;
}

void RunNotes::index(std::uint32_t details, std::uint32_t hash) {
    // At most half full, so that a look-up meets few others on its way.
    if (details_.size() * 2 > slots_.size()) {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(std::max(kFirstSlots, slots_.size() * 2)));
        for (const Slot& slot : old) {
            if (slot.details != 0) {
                place(slot);
            }
        }
    }
    place({details + 1, hash});
}

void RunNotes::place(Slot slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slot.hash & mask;
    // Since index keeps the table at most half full, a free slot is always reached.
    while (slots_[at].details != 0) {
        at = (at + 1) & mask;
    }
    slots_[at] = slot;
}

RunNotes::NameId RunNotes::nameId(std::string_view name, std::size_t role) {
    // An empty name gets id 0 and keeps no text.
    if (name.empty()) {
        return 0;
    }
    // Notes come in runs made at one place: the name is mostly the one before in its role.
    NameId& last = lastNames_[role];
    // The last id given in this role (table, section, field or reason, 0 to 3) is tried before the
    // map, and a hit skips the map look-up.
    if (name == this->name(last)) {
        return last;
    }
    const auto found = nameIds_.find(name);
    if (found != nameIds_.end()) {
        last = found->second;
        return last;
    }
    // A new name's id is its position in names_. Its text goes into the shared buffer, while the
    // map keeps its own copy as the key.
    last = narrowed(names_.size());
    names_.push_back(keep(name));
    nameIds_.emplace(std::string(name), last);
    return last;
}

RunNotes::TextRef RunNotes::keep(std::string_view text) {
    // An empty text keeps no bytes; a default TextRef stands for it.
    if (text.empty()) {
        return {};
    }
    // Texts are found by 32-bit offsets, which the end of this one must fit as well.
    const TextRef ref{narrowed(texts_.size()), narrowed(text.size())};
    // The end is checked as well. For example, offset 4,294,967,290 with size 10 ends past 32 bits
    // and throws, though each number alone fits.
    narrowed(std::size_t{ref.offset} + ref.size);
    texts_.append(text);
    return ref;
}

} // namespace velmora
