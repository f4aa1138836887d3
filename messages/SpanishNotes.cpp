/*
 * Turns the notes gathered during a run into Spanish text for the user. describe writes one
 * sentence for a single note from its kind and fields, and countOf writes a counted heading for a
 * kind. noteCounts, writeNoteDetails and noteDetails, and noteExamples combine the two into
 * summary lines, a full listing grouped by kind, or a shorter listing with a few examples per
 * place. movedCodesWarning builds a separate alert about codes that now name something else, and
 * rowChanges writes the added and removed totals.
 */
#include "messages/Messages.h"
#include "messages/Wording.h"

#include "formats/ExchangeTables.h"

#include <iterator>
#include <sstream>

namespace velmora::messages {

namespace {

// Only the value is passed through wording::shownValue; the guillemets are added around its
// result.
std::string inGuillemets(std::string_view value) {
    return "«" + wording::shownValue(value) + "»";
}

// Opening of notes about a table row, for example "Tabla X, registro 7", which the callers follow
// with a colon or a field.
std::string tableRecord(const Note& n) {
    return "Tabla " + std::string(n.table) + ", registro " + std::to_string(n.record);
}

// Same as tableRecord, but for notes about the source document, which use a section instead of a
// table.
std::string sectionRecord(const Note& n) {
    return "Sección " + std::string(n.section) + " del documento, registro " +
           std::to_string(n.record);
}

// The tables that should have known a code of SOLUC: "ASIGT ni en ASIGNOMT2".
std::string tablesOfSolucField(std::string_view field) {
    // Joins the names with " ni en " and no separator before the first; a field that no table
    // knows gives an empty string.
    std::string names;
    for (const std::string_view table : tablesKnowingSolucCodes(field)) {
        names += (names.empty() ? "" : " ni en ") + std::string(table);
    }
    return names;
}

// Why an old table could not be read, from the kind of error its reading gave.
std::string whyNotCompared(std::string_view reason) {
    // The reason is matched as text against kindName of each error kind, so a reason written any
    // other way falls through to the generic phrase at the end.
    if (reason == kindName(ErrorKind::TableDamaged)) {
        return "está dañada";
    }
    if (reason == kindName(ErrorKind::TableFieldMissing)) {
        return "no tiene los campos de una tabla de Velmora";
    }
    if (reason == kindName(ErrorKind::UnknownCodePage)) {
        return "indica una codificación de texto desconocida";
    }
    if (reason == kindName(ErrorKind::TableTooLarge)) {
        return "es demasiado grande";
    }
    return "no se ha podido leer";
}

// Only a count of exactly 1 takes the singular; zero takes the plural, so plural(0, "nuevo",
// "nuevos") gives "0 nuevos" and plural(3, ...) gives "3 nuevos".
std::string plural(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The same change made to more records of the table.
std::string alsoIn(const Note& n) {
    // With repeats 0 nothing is added and the sentence ends at its own period; with repeats 2 it
    // adds " Lo mismo en 2 registros más de la tabla.".
    return n.repeats == 0 ? std::string()
                          : " Lo mismo en " + plural(n.repeats, "registro más", "registros más") +
                                " de la tabla.";
}

// Where the notes of a place were made, as the end of "y 12 más ...".
std::string placeName(const NotePlace& place) {
    // A non-empty section wins over the table, so table and field are named only for places
    // without a section.
    if (!place.section.empty()) {
        return "la sección " + std::string(place.section) + " del documento";
    }
    std::string text = "la tabla " + std::string(place.table);
    if (!place.field.empty()) {
        text += ", campo " + std::string(place.field);
    }
    return text;
}

} // namespace

// Each case reads only the Note fields its wording needs; a kind with no case falls through to the
// empty string at the end.
std::string describe(const Note& n) {
    switch (n.kind) {
    case NoteKind::CodeNumbered:
        return tableRecord(n) + ": el código de " + inGuillemets(n.value) +
               " ya se había dado a otro registro; se ha escrito " + inGuillemets(n.code) + ".";
    case NoteKind::TextCut:
        return tableRecord(n) + ", campo " + std::string(n.field) + ": " + inGuillemets(n.value) +
               " no cabe en el campo y se ha guardado como " + inGuillemets(n.stored) + "." + alsoIn(n);
    case NoteKind::CharactersReplaced:
        return tableRecord(n) + ", campo " + std::string(n.field) + ": " + inGuillemets(n.value) +
               " se ha guardado como " + inGuillemets(n.stored) +
               ", porque la tabla no admite algunos de sus caracteres." + alsoIn(n);
    case NoteKind::RecordSkipped:
        // This test has to come before the general repeated-code case below, which would otherwise
        // show an empty code between guillemets.
        if (n.reason == "repeated-code" && n.value.empty()) {
            // Records with only a key and a name share the empty code: there is no code to
            // show, only the names.
            return sectionRecord(n) + ": " + inGuillemets(n.after) + " no tiene código, como " +
                   inGuillemets(n.before) +
                   ", que salió antes; el catálogo de materias y tareas (ASIGNOMT) se queda con "
                   "el primero.";
        }
        if (n.reason == "repeated-code") {
            return sectionRecord(n) + ": el código " + inGuillemets(n.value) + " (" +
                   std::string(n.after) + ") ya había salido antes como " + inGuillemets(n.code) + " (" +
                   std::string(n.before) +
                   "); el catálogo de materias y tareas (ASIGNOMT) se queda con el primero.";
        }
        // Any reason other than repeated-code ends here; it writes its own repeat sentence instead
        // of calling alsoIn because the repeats are in the section, not in a table.
        return sectionRecord(n) + ": tiene menos de dos datos y no se ha usado." +
               (n.repeats == 0
                    ? std::string()
                    : " Lo mismo en " + plural(n.repeats, "registro más", "registros más") +
                          " de la sección.");
    case NoteKind::ValueIgnored:
        // For this kind the field member carries the position number of the value, shown as "dato
        // número".
        return sectionRecord(n) + ": el dato número " + std::string(n.field) + " (" +
               inGuillemets(n.value) + ") no dice qué es (le falta el atributo dato) y no se ha usado.";
    case NoteKind::MinutesUnused:
        return sectionRecord(n) + ": los minutos " + inGuillemets(n.value) +
               " no son un número entero. No se han usado porque el curso de la materia no "
               "tiene grupos; corríjalos en Sauce antes de que los tenga.";
    case NoteKind::RowAdded:
        return "Tabla " + std::string(n.table) + ": registro nuevo " + inGuillemets(n.value) + ".";
    case NoteKind::RowRemoved:
        return "Tabla " + std::string(n.table) + ": ya no está el registro " + inGuillemets(n.value) +
               ".";
    case NoteKind::CodeMoved:
        return "Tabla " + std::string(n.table) + ": el código " + inGuillemets(n.code) + " era de " +
               inGuillemets(n.before) + " y ahora es de " + inGuillemets(n.after) +
               ". Lo que el horario de Horadia tenga con este código pasa al nuevo; revíselo "
               "antes de usarlo.";
    case NoteKind::TableNotCompared:
        return "Tabla " + std::string(n.table) + ": la anterior " + whyNotCompared(n.reason) +
               ", así que no se ha podido comparar con la nueva; los avisos de registros nuevos, "
               "quitados y de códigos que nombran a otro no la incluyen.";
    case NoteKind::FileLeft:
        // The value is a path, so it goes through shownPath and not inGuillemets.
        return "No se ha podido borrar «" + wording::shownPath(n.value) + "»" +
               ", que otro programa tenía abierto; se ha dejado ahí, donde no estorba, y Velmora "
               "lo borrará la próxima vez. También puede borrarlo usted cuando ese programa lo "
               "cierre.";
    case NoteKind::LessonNotPlaced:
        return tableRecord(n) +
               ": la clase no está colocada en el horario (día 0) y no se ha pasado a Sauce.";
    case NoteKind::CodeNotFound:
        // Only the PROF field of SOLUC gets the wording about the lesson being left out; every
        // other field names the tables from tablesOfSolucField.
        if (n.field == nameOf(tables::SOLUC::PROF)) {
            return tableRecord(n) + ": el profesor " + inGuillemets(n.code) +
                   " no está en PROFT, y su clase no aparece en el resultado.";
        }
        return tableRecord(n) + ", campo " + std::string(n.field) + ": el código " +
               inGuillemets(n.code) + " no está en " + tablesOfSolucField(n.field) +
               "; la clase se ha pasado sin lo que esa tabla diría.";
    }
    return "";
}

// Headings matching describe, one per kind, built with plural so that 1 takes the singular and
// every other count the plural.
std::string countOf(NoteKind kind, std::size_t count) {
    switch (kind) {
    case NoteKind::CodeNumbered:
        return plural(count, "código numerado para que no se repita",
                      "códigos numerados para que no se repitan");
    case NoteKind::TextCut:
        return plural(count, "texto recortado para caber en su campo",
                      "textos recortados para caber en su campo");
    case NoteKind::CharactersReplaced:
        return plural(count, "texto con caracteres sustituidos",
                      "textos con caracteres sustituidos");
    case NoteKind::RecordSkipped:
        return plural(count, "registro del documento sin usar", "registros del documento sin usar");
    case NoteKind::ValueIgnored:
        return plural(count, "dato sin nombre sin usar", "datos sin nombre sin usar");
    case NoteKind::MinutesUnused:
        return plural(count, "materia con minutos no válidos sin usar",
                      "materias con minutos no válidos sin usar");
    case NoteKind::RowAdded:
        return plural(count, "registro nuevo desde la transformación anterior",
                      "registros nuevos desde la transformación anterior");
    case NoteKind::RowRemoved:
        return plural(count, "registro quitado desde la transformación anterior",
                      "registros quitados desde la transformación anterior");
    case NoteKind::CodeMoved:
        return plural(count, "código que ahora nombra a otro profesor, aula, grupo o materia",
                      "códigos que ahora nombran a otro profesor, aula, grupo o materia");
    case NoteKind::TableNotCompared:
        return plural(count, "tabla anterior que no se ha podido comparar",
                      "tablas anteriores que no se han podido comparar");
    case NoteKind::FileLeft:
        return plural(count, "archivo que no se ha podido borrar",
                      "archivos que no se han podido borrar");
    case NoteKind::LessonNotPlaced:
        return plural(count, "clase sin colocar en el horario", "clases sin colocar en el horario");
    case NoteKind::CodeNotFound:
        return plural(count, "código de SOLUC que las tablas no conocen",
                      "códigos de SOLUC que las tablas no conocen");
    }
    return "";
}

std::vector<std::string> noteCounts(const RunNotes& notes) {
    std::vector<std::string> lines;
    // One line per entry of countsByKind, in the order that map is iterated.
    for (const auto& [kind, count] : notes.countsByKind()) {
        lines.push_back(countOf(kind, count));
    }
    return lines;
}

void writeNoteDetails(std::ostream& out, const RunNotes& notes) {
    bool first = true;
    // The blank line goes between groups, never before the first; for each kind the whole note
    // list is scanned again, so the notes of a kind keep their stored order.
    for (const auto& [kind, count] : notes.countsByKind()) {
        out << (first ? "" : "\n") << countOf(kind, count) << ":\n";
        first = false;
        for (const Note& note : notes) {
            if (note.kind == kind) {
                out << "  - " << describe(note) << "\n";
            }
        }
    }
}

std::string noteDetails(const RunNotes& notes) {
    std::ostringstream text;
    writeNoteDetails(text, notes);
    // Calling str() on an rvalue stream lets C++20 move its buffer out instead of copying it.
    return std::move(text).str();
}

// Like noteDetails, but each place shows at most examplesPerPlace notes, with a closing line for
// the ones left out.
std::string noteExamples(const RunNotes& notes, std::size_t examplesPerPlace) {
    std::string text;
    const std::vector<NotePlace> places = notes.places(examplesPerPlace);
    for (auto place = places.begin(); place != places.end(); ++place) {
        // A heading is written only when the kind differs from the previous place, so consecutive
        // places of one kind share it; the heading's number is the total for the kind from
        // notes.countOf, not the place's count.
        if (place == places.begin() || place->kind != std::prev(place)->kind) {
            text += (place == places.begin() ? "" : "\n") +
                    countOf(place->kind, notes.countOf(place->kind)) + ":\n";
        }
        for (const Note& example : place->examples) {
            text += "  - " + describe(example) + "\n";
        }
        // For example, a place with count 15 and 3 examples adds "Y 12 más en la tabla X, campo
        // Y.".
        if (place->count > place->examples.size()) {
            text += "  - Y " + std::to_string(place->count - place->examples.size()) + " más en " +
                    placeName(*place) + ".\n";
        }
    }
    return text;
}

std::optional<std::string> movedCodesWarning(const RunNotes& notes) {
    // With no CodeMoved entry in the counts there is nothing to warn about and the result is
    // empty.
    const auto counts = notes.countsByKind();
    const auto moved = counts.find(NoteKind::CodeMoved);
    if (moved == counts.end()) {
        return std::nullopt;
    }
    std::string text =
        moved->second == 1
            ? "Atención: un código de Horadia nombra ahora a otro profesor, aula, grupo o materia "
              "que en la transformación anterior."
            : "Atención: " + std::to_string(moved->second) +
                  " códigos de Horadia nombran ahora a otro profesor, aula, grupo o materia que "
                  "en la transformación anterior.";
    text += " Si ya tiene un horario hecho en Horadia, lo que tenía con esos códigos pasa a lo "
            "que ahora nombran. Revise los avisos antes de usar ese horario:\n";
    // A box that grows past the screen helps nobody: the first few, and the rest in the notes.
    constexpr std::size_t kListed = 10;
    // Only CodeMoved notes add to listed, so notes of other kinds never use up the ten slots.
    std::size_t listed = 0;
    for (const Note& note : notes) {
        if (listed == kListed) {
            break;
        }
        if (note.kind == NoteKind::CodeMoved) {
            text += "\n- Tabla " + std::string(note.table) + ", código " + inGuillemets(note.code) +
                    ": antes " + inGuillemets(note.before) + ", ahora " + inGuillemets(note.after) + ".";
            ++listed;
        }
    }
    // For example, 13 moved codes list 10 and then add "3 otros más, en los avisos."; 10 or fewer
    // add no closing line.
    if (moved->second > kListed) {
        text +=
            "\n- " + plural(moved->second - kListed, "otro más", "otros más") + ", en los avisos.";
    }
    return text;
}

// rowChanges(1, 0) gives "1 nuevo y 0 quitados", since zero takes the plural.
std::string rowChanges(std::size_t added, std::size_t removed) {
    return plural(added, "nuevo", "nuevos") + " y " + plural(removed, "quitado", "quitados");
}

} // namespace velmora::messages
