// What closing leaves for the program that started the window: this run's notes or none, then
// the completion code; and what the user hears when either cannot be written.
#include "FakeView.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Builds one TextCut note: a NOMBRE value too long for its field, with the shorter text that was
// stored. The notes file saved in the WithNotes case must contain that stored text.
Note cutText() {
    return {.kind = NoteKind::TextCut,
            .table = "ASIGNOMT",
            .record = 1,
            .field = "NOMBRE",
            .value = "Matemáticas aplicadas a las ciencias sociales",
            .stored = "Matemáticas aplicadas a las"};
}

// Three ways an automatic run can end. Each one decides what the scene is given before the start
// and which boxes, notes file and code the test expects.
enum class Ending { WithNotes, WithoutNotes, Failed };

// One way an automatic run ends. `boxes` lists the kinds of box the fake view must have shown, in
// order, and `code` is the text expected after "Transformado=".
struct EndingCase {
    std::string name;
    Ending ending;
    std::vector<std::string> boxes;
    std::string code;
};

// gtest prints a parameter through this function, so a failing case shows its name instead of its
// raw bytes.
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class AutomaticClosing : public ::testing::TestWithParam<EndingCase> {};

TEST_P(AutomaticClosing, LeavesOnlyThisRunsNotesThenTheCode) {
    const EndingCase& c = GetParam();
    Scene scene;
    if (c.ending == Ending::WithNotes) {
        scene.runs.notes.add(cutText());
    }
    // Makes the run throw a NoTimeFrame error, so it ends in an error box and the completion code
    // is 0.
    if (c.ending == Ending::Failed) {
        scene.runs.fail = [] { throw Error(ErrorKind::NoTimeFrame, {}); };
    }
    // Leaves a notes file from an earlier run. The WithNotes case must see it replaced; the other
    // two cases must see it removed.
    writeFile(scene.notesFile, "Avisos de una transformación anterior\n");
    // Other sections and keys of the file stay as they are; the key keeps its section.
    const std::string otherLines = "; Horadia\r\n[Horadia]\r\nRuta=C:\\HTEMP\r\n\r\n";
    // The ini uses CRLF line ends and puts Transformado between other keys. The last check
    // compares the whole file, so a rewrite that reorders keys, drops keys or changes line ends
    // fails.
    writeFile(scene.ini, otherLines + "[transformadores]\r\nTransformado=0\r\nOtro=x\r\n");
    // The fake view gives this answer when the presenter asks which Sauce document to use.
    scene.view.documentAnswers = {scene.document};

    // The first argument is "exportar" and a second argument is present, so the presenter starts
    // the conversion by itself once the window is shown.
    auto presenter = scene.started({"exportar", "x"});
    // A failed run leaves the window open, for the user to close.
    if (c.ending == Ending::Failed) {
        // `closes` counts the closes the presenter requests. Zero shows that the failed run left
        // the window open; windowClosing then stands for the user closing it, and only then is the
        // code written.
        EXPECT_EQ(scene.view.closes, 0);
        presenter->windowClosing();
    }

    EXPECT_EQ(scene.view.kinds(), c.boxes);
    if (c.ending == Ending::WithNotes) {
        const std::string saved = readFile(scene.notesFile);
        // The saved file must equal the details shown in the notes box, written with the
        // platform's line ends.
        EXPECT_EQ(saved, withPlatformLineEnds(scene.view.notesMessages.at(0).details));
        EXPECT_NE(saved.find("se ha guardado como «Matemáticas aplicadas a las»"),
                  std::string::npos);
    } else {
        // With no notes, the earlier file is removed rather than left in place, so it cannot be
        // read as this run's notes.
        EXPECT_FALSE(std::filesystem::exists(scene.notesFile));
    }
    // Both successful endings write "1" and the failed one writes "0". Every other line of the
    // file must come back exactly as it was.
    EXPECT_EQ(readFile(scene.ini),
              otherLines + "[transformadores]\r\nTransformado=" + c.code + "\r\nOtro=x\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticClosing,
    ::testing::Values(EndingCase{"ARunWithNotes", Ending::WithNotes, {"notes"}, "1"},
                      EndingCase{"ARunWithoutNotes", Ending::WithoutNotes, {"message"}, "1"},
                      EndingCase{"AFailedRun", Ending::Failed, {"error"}, "0"}),
    [](const auto& info) { return info.param.name; });

// Turns the path's separators into the platform's, as the messages show them. The path is taken by
// value, so make_preferred does not change the caller's path.
std::string native(std::filesystem::path file) {
    return pathToUtf8(file.make_preferred());
}

TEST(AutomaticClosing, NotesThatCannotBeLeftAreReportedAndTheCodeStillWritten) {
    Scene scene;
    // A folder in its place stands for an old notes file that cannot be removed.
    std::filesystem::create_directory(scene.notesFile);
    // A file inside the folder keeps it from being removed as an empty folder could be.
    writeFile(scene.notesFile / "dentro.txt", "x");
    scene.view.documentAnswers = {scene.document};

    // No notes are added, so the run ends with a plain message; the presenter then tries to remove
    // the old notes file and fails.
    scene.started({"exportar", "x"});

    EXPECT_EQ(scene.view.closes, 1);
    // The end-of-run message comes first, then the removal error. A closes count of 1 shows the
    // window still closes.
    EXPECT_EQ(scene.view.kinds(), (std::vector<std::string>{"message", "error"}));
    // Only the start and the end are checked; the part in between is the system's reason, which
    // can differ from one platform to another.
    const std::string error = scene.view.texts("error").at(0);
    EXPECT_TRUE(
        error.starts_with("No se puede borrar el archivo \"" + native(scene.notesFile) + "\" ("))
        << error;
    EXPECT_TRUE(error.ends_with("). Tiene los avisos de un proceso anterior: bórrelo usted para "
                                "que nadie los tome por los de este."))
        << error;
    // The failure over the notes file does not stop the completion code from being written as
    // success.
    EXPECT_EQ(readFile(scene.ini), completionFile("1"));
}

TEST(AutomaticClosing, AnUnwritableCompletionFileIsReportedAndTheCloseGoesOn) {
    for (const bool withNotes : {false, true}) {
        Scene scene;
        if (withNotes) {
            scene.runs.notes.add(cutText());
        }
        scene.view.documentAnswers = {scene.document};
        // Removing the program folder makes the ini and the notes file, which both live in it,
        // impossible to write; the messages give the reason as "no existe".
        std::filesystem::remove_all(scene.program);
        // The scene is created but not shown; windowShown then starts the automatic run.
        auto presenter = scene.created({"exportar", "x"});

        presenter->windowShown();

        EXPECT_EQ(scene.view.closes, 1);
        const std::string ini =
            "No se puede escribir en el archivo \"" + native(scene.ini) +
            "\" (no existe). El programa que abrió Velmora lee en él cómo ha terminado "
            "el proceso: no lo sabrá, o leerá lo que quedó de una vez "
            "anterior. Compruebe que se puede escribir en la carpeta de "
            "Velmora y vuelva a empezar desde ese programa.";
        // The notes file, which would tell the calling program so, cannot be written either.
        EXPECT_EQ(scene.view.kinds(), (std::vector<std::string>{withNotes ? "notes" : "message",
                                                                 "error", "error"}));
        // The notes file error comes before the completion file error, and each names its own
        // file.
        EXPECT_EQ(scene.view.texts("error"),
                  (std::vector<std::string>{"No se puede escribir el archivo \"" +
                                                native(scene.notesFile) +
                                                "\" (no existe). Compruebe que la carpeta "
                                                "existe y que se puede escribir en ella.",
                                            ini}));
        // The presenter does not create the folder again in order to write either file.
        EXPECT_FALSE(std::filesystem::exists(scene.program));
    }
}

// Someone marked the file read-only (on Windows that alone keeps it from being replaced): the
// user hears it in the window, the calling program finds it in the notes, and nothing else is
// left beside the file.
TEST(AutomaticClosing, AReadOnlyCompletionFileIsSaidInTheWindowAndTheNotesAndLeavesNoFile) {
    Scene scene;
    // The file first holds a success code, so the test can show that it is left exactly as it was.
    writeFile(scene.ini, completionFile("1"));
    std::filesystem::permissions(scene.ini, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
    scene.view.documentAnswers = {scene.document};

    scene.started({"exportar", "x"});

    const std::string said = "No se puede escribir en el archivo \"" + native(scene.ini) +
                             "\" (está marcado como de solo lectura). El programa que abrió "
                             "Velmora lee en él cómo ha terminado el proceso: no lo sabrá, o "
                             "leerá lo que quedó de una vez anterior. Quite esa marca en las "
                             "propiedades del archivo y vuelva a empezar desde ese programa.";
    EXPECT_EQ(scene.view.kinds(), (std::vector<std::string>{"message", "error"}));
    EXPECT_EQ(scene.view.texts("error"), std::vector<std::string>{said});
    // The calling program gets the same text as the error box, followed by a newline and written
    // with the platform's line ends.
    EXPECT_EQ(readFile(scene.notesFile), withPlatformLineEnds(said + "\n"));
    EXPECT_EQ(readFile(scene.ini), completionFile("1"));
    std::vector<std::string> left;
    // Gathers every name left in the program folder, so any extra file written beside the ini
    // would make the comparison fail.
    for (const auto& entry : std::filesystem::directory_iterator(scene.program)) {
        left.push_back(pathToUtf8(entry.path().filename()));
    }
    // Sorting makes the comparison independent of the order the directory listing returns.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Horadia.ini", "Velmora-avisos.txt"}));
    // Gives the owner write permission back, so the file does not stay read-only after the test.
    std::filesystem::permissions(scene.ini, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// With no arguments the window belongs to the user. After a run with notes and a close, the old
// notes file is unchanged, no ini is created and no error is shown.
TEST(InteractiveClosing, WritesNothing) {
    Scene scene;
    scene.runs.notes.add(cutText());
    writeFile(scene.notesFile, "Avisos de una transformación anterior\n");
    auto presenter = scene.started({});
    // Set after the start, since in interactive mode nothing asks for a document until
    // convertClicked.
    scene.view.documentAnswers = {scene.document};
    presenter->convertClicked();

    presenter->windowClosing();

    EXPECT_EQ(readFile(scene.notesFile), "Avisos de una transformación anterior\n");
    EXPECT_FALSE(std::filesystem::exists(scene.ini));
    EXPECT_TRUE(scene.view.texts("error").empty());
}

} // namespace
