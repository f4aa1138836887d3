// What a run that left notes says when it ends, how the user saves them, and what automatic mode
// leaves beside the completion file.
#include "FakeView.h"
#include "messages/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Two teachers known by one surname: the second one's code got a number.
Note numberedCode() {
    // A CodeNumbered note. numberedDetails is the exact detail text expected for this note when it
    // is the only one.
    return {.kind = NoteKind::CodeNumbered,
            .table = "PROFT",
            .record = 2,
            .value = "GARCÍA",
            .code = "GARCÍA1"};
}

// The new García came first and took the code the other one had.
Note movedCode() {
    // A CodeMoved note. `before` and `after` name the record the code pointed to before and after
    // the run.
    return {.kind = NoteKind::CodeMoved,
            .table = "PROFT",
            .code = "GARCÍA",
            .before = "E1 (García López, María)",
            .after = "E2 (García Ruiz, José)"};
}

// The details give a count line for each kind of note, then one indented line per note. Saved
// notes files are expected to equal this text with the platform's line ends.
const std::string numberedDetails =
    "1 código numerado para que no se repita:\n"
    "  - Tabla PROFT, registro 2: el código de «GARCÍA» ya se había dado a otro registro; se ha "
    "escrito «GARCÍA1».\n";

// Adds the given notes to a fresh RunNotes, one by one, in the order given.
RunNotes notesOf(std::initializer_list<Note> notes) {
    RunNotes out;
    for (const Note& note : notes) {
        out.add(note);
    }
    return out;
}

TEST(ClosingMessage, NamesTheNotesCountsThemAndSaysWhatToDo) {
    // The results button and the conversion button must end with the same notes box.
    for (const bool conversion : {true, false}) {
        Scene scene;
        scene.runs.notes = notesOf({numberedCode()});
        auto presenter = scene.started({});
        scene.view.documentAnswers = {scene.document};

        // The conditional is used only to make one of the two calls.
        conversion ? presenter->convertClicked() : presenter->resultsClicked();

        EXPECT_EQ(scene.view.kinds(), std::vector<std::string>{"notes"});
        // The box is shown after the window has left its busy state.
        EXPECT_FALSE(scene.view.shown.at(0).busy);
        const app::NotesMessage& shown = scene.view.notesMessages.at(0);
        EXPECT_EQ(shown.text, "Proceso finalizado");
        EXPECT_EQ(shown.summary,
                  "Hay avisos de cosas que se han cambiado o que no se han podido usar:\n"
                  "- 1 código numerado para que no se repita\n\n"
                  "En los detalles están los primeros avisos de cada tabla y campo, y cuántos "
                  "más hay; con «Guardar avisos...» puede guardarlos todos, uno por uno, en un "
                  "archivo de texto. La guía de Velmora (botón F1 Ayuda) explica qué hacer con "
                  "cada clase de aviso.");
        EXPECT_EQ(shown.details, numberedDetails);
        // Notes do not make the run a failure: the completion code is still 1, while the run
        // buttons stay disabled.
        EXPECT_EQ(scene.view.runsEnabled, false);
        EXPECT_EQ(presenter->completionCode(), 1);
        // Interactive use leaves no notes file.
        presenter->windowClosing();
        EXPECT_FALSE(std::filesystem::exists(scene.notesFile));
    }
}

TEST(ClosingMessage, AMovedCodeIsWarnedOfFirstAtTheWindowOnly) {
    // Interactive mode shows a warning box before the notes box; automatic mode shows only the
    // notes box. In both modes the details carry the moved-code line.
    for (const bool automatic : {false, true}) {
        Scene scene;
        scene.runs.notes = notesOf({numberedCode(), movedCode()});
        scene.view.documentAnswers = {scene.document};
        auto presenter = scene.started(automatic ? std::vector<std::string>{"exportar", "x"}
                                                 : std::vector<std::string>{});
        if (!automatic) {
            presenter->convertClicked();
        }

        if (automatic) {
            EXPECT_EQ(scene.view.kinds(), std::vector<std::string>{"notes"});
        } else {
            EXPECT_EQ(scene.view.kinds(), (std::vector<std::string>{"warning", "notes"}));
            const std::string warning = scene.view.texts("warning").at(0);
            EXPECT_TRUE(warning.starts_with("Atención: un código de Horadia nombra ahora a otro "))
                << warning;
            // The warning ends with one line per moved code, after a blank line.
            EXPECT_TRUE(warning.ends_with("\n\n- Tabla PROFT, código «GARCÍA»: antes «E1 (García "
                                          "López, María)», ahora «E2 (García Ruiz, José)»."))
                << warning;
        }
        EXPECT_NE(scene.view.notesMessages.at(0).details.find(
                      "Tabla PROFT: el código «GARCÍA» era de «E1 (García López, María)» y ahora "
                      "es de «E2 (García Ruiz, José)»."),
                  std::string::npos);
    }
}

// A school whose codes are all too long for their fields: every name cut, most codes numbered.
constexpr std::size_t kCutNames = 3000;
// With 1200 numbered codes and 3000 cut names, the details show 3 of each and a remainder line:
// 1200 - 3 = 1197 and 3000 - 3 = 2997.
constexpr std::size_t kNumberedCodes = 1200;

// Cut names are added before numbered codes, yet the expected details list numbered codes first.
// So the details are ordered by kind of note, not by the order notes were added.
RunNotes largeSchoolNotes() {
    RunNotes notes;
    for (std::size_t record = 1; record <= kCutNames; ++record) {
        const std::string number = std::to_string(record);
        const std::string value = "AULA NÚMERO " + number + " DEL EDIFICIO";
        const std::string stored = "AULA " + number;
        notes.add({.kind = NoteKind::TextCut,
                   .table = "AULAT",
                   .record = record,
                   .field = "NOMBRE",
                   .value = value,
                   .stored = stored});
    }
    for (std::size_t record = 1; record <= kNumberedCodes; ++record) {
        const std::string value = "PROFESORA" + std::to_string(record);
        const std::string code = "PROFES" + std::to_string(record);
        notes.add({.kind = NoteKind::CodeNumbered,
                   .table = "PROFT",
                   .record = record,
                   .field = "COD",
                   .value = value,
                   .code = code});
    }
    return notes;
}

// Counts the lines that begin with `start`. For the last line, find returns npos, which min clamps
// to the text's size, so that line is still checked and the loop ends. For "a\nb" with start "b":
// at=0 gives end=1 and no match; at=2 gives end=3 and a match; at then becomes 4 and the loop
// stops.
std::size_t linesStartingWith(const std::string& text, const std::string& start) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // Since at < size, compare never throws; a line shorter than `start` simply compares
        // unequal.
        count += text.compare(at, start.size(), start) == 0 ? 1 : 0;
        at = end + 1;
    }
    return count;
}

TEST(ClosingMessage, WithManyNotesShowsAFewOfEachPlaceAndSavesEveryOne) {
    Scene scene;
    const RunNotes notes = largeSchoolNotes();
    scene.runs.notes = notes;
    const auto saved = scene.home / "todos.txt";
    scene.view.notesFileAnswers = {saved};
    // The fake view presses Save once in the notes box and gives `saved` as the file to write.
    scene.view.savePressesPerNotesMessage = 1;
    auto presenter = scene.started({});
    scene.view.documentAnswers = {scene.document};

    presenter->convertClicked();

    ASSERT_EQ(scene.view.kinds(), std::vector<std::string>{"notes"});
    const std::string& details = scene.view.notesMessages.at(0).details;
    // Each kind of note shows its first three notes, then one line saying how many more there are
    // in that table and field.
    EXPECT_EQ(details,
              "1200 códigos numerados para que no se repitan:\n"
              "  - Tabla PROFT, registro 1: el código de «PROFESORA1» ya se había dado a otro "
              "registro; se ha escrito «PROFES1».\n"
              "  - Tabla PROFT, registro 2: el código de «PROFESORA2» ya se había dado a otro "
              "registro; se ha escrito «PROFES2».\n"
              "  - Tabla PROFT, registro 3: el código de «PROFESORA3» ya se había dado a otro "
              "registro; se ha escrito «PROFES3».\n"
              "  - Y 1197 más en la tabla PROFT, campo COD.\n"
              "\n"
              "3000 textos recortados para caber en su campo:\n"
              "  - Tabla AULAT, registro 1, campo NOMBRE: «AULA NÚMERO 1 DEL EDIFICIO» no cabe en "
              "el campo y se ha guardado como «AULA 1».\n"
              "  - Tabla AULAT, registro 2, campo NOMBRE: «AULA NÚMERO 2 DEL EDIFICIO» no cabe en "
              "el campo y se ha guardado como «AULA 2».\n"
              "  - Tabla AULAT, registro 3, campo NOMBRE: «AULA NÚMERO 3 DEL EDIFICIO» no cabe en "
              "el campo y se ha guardado como «AULA 3».\n"
              "  - Y 2997 más en la tabla AULAT, campo NOMBRE.\n");

    // Written in pieces, with the platform's line ends: the same text as every note's details.
    const std::string file = readFile(saved);
    // The file holds the full noteDetails of every note, not the shortened text in the box: one
    // line per note and no "Y ... más" line.
    EXPECT_EQ(file, withPlatformLineEnds(messages::noteDetails(notes)));
    EXPECT_EQ(linesStartingWith(file, "  - Tabla AULAT, registro "), kCutNames);
    EXPECT_EQ(linesStartingWith(file, "  - Tabla PROFT, registro "), kNumberedCodes);
    EXPECT_EQ(linesStartingWith(file, "  - Y "), 0u);
    EXPECT_NE(file.find("  - Tabla PROFT, registro 1200: el código de «PROFESORA1200» ya se había "
                        "dado a otro registro; se ha escrito «PROFES1200»."),
              std::string::npos);
}

// In automatic mode the notes file beside the completion file also holds every note, with no
// shortening.
TEST(ClosingMessage, AutomaticModeLeavesEveryNoteOfAManyNotesRun) {
    Scene scene;
    scene.runs.notes = largeSchoolNotes();
    scene.view.documentAnswers = {scene.document};

    auto presenter = scene.started({"exportar", "x"});

    EXPECT_EQ(scene.view.closes, 1);
    const std::string file = readFile(scene.notesFile);
    EXPECT_EQ(linesStartingWith(file, "  - Tabla AULAT, registro "), kCutNames);
    EXPECT_EQ(linesStartingWith(file, "  - Tabla PROFT, registro "), kNumberedCodes);
    EXPECT_EQ(linesStartingWith(file, "  - Y "), 0u);
}

// Each value is one way the user can answer the save dialog.
enum class SaveAnswer { Suggested, Cancelled, Unwritable, TwiceElsewhere, TheDocument, ATable };

struct SaveCase {
    std::string name;
    SaveAnswer answer;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SavingTheNotes : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SavingTheNotes, WritesThemWhereTheUserChooses) {
    const SaveCase& c = GetParam();
    Scene scene;
    scene.runs.notes = notesOf({numberedCode()});
    // The file the dialog suggests, in the Sauce folder of the exchange folder.
    const auto suggested = scene.exchange / "Sauce" / "Avisos de Velmora.txt";
    // Its parent folder does not exist, so writing it must fail.
    const auto unwritable = scene.home / "no-existe" / "avisos.txt";
    const auto elsewhere = scene.home / "otros avisos.txt";
    // Not there yet: Horadia reads a table whatever the letter case of its name.
    const auto aTable = scene.exchange / "Proft.dbf";
    switch (c.answer) {
    case SaveAnswer::Suggested:
        scene.view.notesFileAnswers = {suggested};
        break;
    case SaveAnswer::Cancelled:
        // No path stands for the user cancelling the dialog.
        scene.view.notesFileAnswers = {std::nullopt};
        break;
    case SaveAnswer::Unwritable:
        scene.view.notesFileAnswers = {unwritable};
        break;
    case SaveAnswer::TwiceElsewhere:
        // Two answers mean two presses: the first saves to `elsewhere` and the second to the
        // suggested file.
        scene.view.notesFileAnswers = {elsewhere, suggested};
        break;
    case SaveAnswer::TheDocument:
        scene.view.notesFileAnswers = {scene.document};
        break;
    case SaveAnswer::ATable:
        scene.view.notesFileAnswers = {aTable};
        break;
    }
    // The document's contents are kept, so the test can check that no answer changed it.
    const std::string document = readFile(scene.document);
    // One Save press per answer, so every answer is used.
    scene.view.savePressesPerNotesMessage = static_cast<int>(scene.view.notesFileAnswers.size());
    auto presenter = scene.started({});
    scene.view.documentAnswers = {scene.document};

    presenter->convertClicked();

    // Every press suggests the same file, even after an earlier save went to another place.
    const std::vector<std::filesystem::path> everySuggestion(scene.view.savePressesPerNotesMessage,
                                                             suggested);
    EXPECT_EQ(scene.view.suggestedNotesFiles, everySuggestion);
    const bool savedThere =
        c.answer == SaveAnswer::Suggested || c.answer == SaveAnswer::TwiceElsewhere;
    if (savedThere) {
        EXPECT_EQ(readFile(suggested), withPlatformLineEnds(numberedDetails));
    } else {
        EXPECT_FALSE(std::filesystem::exists(suggested));
    }
    if (c.answer == SaveAnswer::TwiceElsewhere) {
        EXPECT_EQ(readFile(elsewhere), withPlatformLineEnds(numberedDetails));
    }
    // The document stays as it was in every case, including when the user picks it as the notes
    // file.
    EXPECT_EQ(readFile(scene.document), document);
    if (c.answer == SaveAnswer::TheDocument || c.answer == SaveAnswer::ATable) {
        std::filesystem::path shown = c.answer == SaveAnswer::TheDocument ? scene.document : aTable;
        EXPECT_EQ(scene.view.kinds(), (std::vector<std::string>{"notes", "error"}));
        EXPECT_EQ(scene.view.texts("error"),
                  std::vector<std::string>{
                      "El archivo de avisos no puede escribirse en \"" +
                      pathToUtf8(shown.make_preferred()) + "\": es " +
                      (c.answer == SaveAnswer::TheDocument
                           ? "el documento de Sauce que se transforma"
                           : "un archivo de la tabla PROFT de la carpeta de intercambio") +
                      ". Elija otro nombre. No se ha cambiado nada."});
        // The table's file did not exist before and is still not created: the name alone is enough
        // to refuse it.
        EXPECT_FALSE(std::filesystem::exists(aTable));
    } else if (c.answer == SaveAnswer::Unwritable) {
        std::filesystem::path shown = unwritable;
        EXPECT_EQ(scene.view.kinds(), (std::vector<std::string>{"notes", "error"}));
        EXPECT_EQ(scene.view.texts("error"),
                  std::vector<std::string>{"No se puede escribir el archivo \"" +
                                           pathToUtf8(shown.make_preferred()) +
                                           "\" (no existe). Compruebe que la carpeta existe y "
                                           "que se puede escribir en ella."});
    } else {
        // A cancel and a successful save add no box after the notes box.
        EXPECT_EQ(scene.view.kinds(), std::vector<std::string>{"notes"});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SavingTheNotes,
                         ::testing::Values(SaveCase{"TheSuggestedFile", SaveAnswer::Suggested},
                                           SaveCase{"Cancelled", SaveAnswer::Cancelled},
                                           SaveCase{"AFolderThatDoesNotExist",
                                                    SaveAnswer::Unwritable},
                                           SaveCase{"TwiceInTwoPlaces", SaveAnswer::TwiceElsewhere},
                                           SaveCase{"OverTheDocument", SaveAnswer::TheDocument},
                                           SaveCase{"OverATable", SaveAnswer::ATable}),
                         [](const auto& info) { return info.param.name; });

} // namespace
