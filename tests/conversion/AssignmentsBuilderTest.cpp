/*
 * Checks the builder that writes ASIGT, one assignment row for each group of a subject's course,
 * after the builders it reads from have filled ASIGNOMT, CURSOST and GRUPOST. The helper assign
 * loads the four Sauce sections into a BuilderRun and calls the fill functions in that fixed
 * order. Parameterized tables cover turning minutes into HORAS and SESIONES, minutes that end the
 * run, and the task chosen from the subject's name. Other tests cover short records and a missing
 * catalogue.
 */
#include "BuilderFixture.h"
#include "support/ErrorChecks.h"

#include <memory>

namespace velmora::testing {
namespace {

// Two courses: C1 with three groups stored around one group of C2.
const std::vector<SauceRecordValues> kCourses = {{"C1", "1º ESO", "x", "ESO", "1"},
                                                 {"C2", "2º BACH", "x", "BACH", "2"}};
// With G2 stored between them, C1's subject still gets rows in the groups' stored order (1 ESO A,
// B, then C), and G2 is left out.
const std::vector<SauceRecordValues> kGroups = {{"G1", "1 ESO A", "C1"},
                                                {"G2", "2 BACH A", "C2"},
                                                {"G3", "1 ESO B", "C1"},
                                                {"G4", "1 ESO C", "C1"}};
// The task tests expect a name holding GUARD to pick key 281, one holding BIBLIO to pick 286, and
// any other name to pick 156; CTAREA then holds that key's task code, such as GUARDIA.
const std::vector<SauceRecordValues> kTasks = {{"156", "Lectiva", "LECTIVA", "S"},
                                               {"281", "Guardia", "GUARDIA", "N"},
                                               {"286", "Biblioteca", "BIBLIO", "N"}};

// Runs the builders that write what the assignments read, then the assignments.
std::unique_ptr<BuilderRun> assign(const std::vector<SauceRecordValues>& subjects,
                                   const std::vector<SauceRecordValues>& tasks = kTasks) {
    auto run = std::make_unique<BuilderRun>(std::vector<SauceSection>{
        {"MATERIAS", subjects}, {"TAREAS", tasks}, {"CURSOS", kCourses}, {"GRUPOS", kGroups}});
    // fillAsigt reads the groups written by fillCursostAndGrupost and the task codes written by
    // the catalogue calls, so these calls come first; without the catalogue, CTAREA stays empty.
    fillAsignomtSubjects(run->context);
    fillAsignomtTasks(run->context);
    fillCursostAndGrupost(run->context);
    fillAsigt(run->context);
    return run;
}

// M3's course C3 has no groups, and M4's course c1 differs from C1 only in case, so neither gives
// a row; the repeated M2 record gives a second, identical row.
TEST(AssignmentsBuilder, WritesOneRowPerGroupOfTheSubjectsCourse) {
    const auto run = assign({{"M1", "Matemáticas", "MATEMATICAS-1", "C1", "240"},
                             {"M2", "Historia", "HIST", "C2", "60"},
                             {"M3", "Sin grupos", "NADA", "C3", "60"},
                             {"M4", "Minúsculas", "MIN", "c1", "60"},
                             {"M2", "Historia", "HIST", "C2", "60"}});

    auto row = [](const std::string& subject, const std::string& group, const std::string& level,
                  const std::string& course, const std::string& letter, const std::string& key,
                  const std::string& courseKey) {
        return Row{{"CASIG", subject},
                   {"CGRUP", group},
                   {"NIVEL", level},
                   {"CURSO", course},
                   {"GRUPO", letter},
                   {"CLAVE", key},
                   {"CLAVECURSO", courseKey},
                   {"CPROF", ""},
                   {"CAULA", ""},
                   {"TURNO", ""},
                   {"NCONEX", ""}};
    };
    const std::vector<Row> expected = {
        row("MATEMATICA", "1 ESO A", "ESO", "1", "A", "M1", "C1"),
        row("MATEMATICA", "1 ESO B", "ESO", "1", "B", "M1", "C1"),
        row("MATEMATICA", "1 ESO C", "ESO", "1", "C", "M1", "C1"),
        row("HIST", "2 BACH A", "BACH", "2", "A", "M2", "C2"),
        row("HIST", "2 BACH A", "BACH", "2", "A", "M2", "C2"),
    };
    EXPECT_EQ(project(run->rows("ASIGT"), {"CASIG", "CGRUP", "NIVEL", "CURSO", "GRUPO", "CLAVE",
                                           "CLAVECURSO", "CPROF", "CAULA", "TURNO", "NCONEX"}),
              expected);
    // HORAS is minutes over 60: 240 gives 4 for each of M1's three rows, and 60 gives 1.
    EXPECT_EQ(floatColumn(run->table("ASIGT"), "HORAS"), (std::vector<double>{4, 4, 4, 1, 1}));
}

// Every group's row stores the subject's code: one cut to fit is one note that counts the other
// rows it was cut in too.
TEST(AssignmentsBuilder, ACodeCutInEveryGroupsRowIsNotedOnceWithTheOtherRows) {
    BuilderRun run({{"MATERIAS", {{"M1", "Matemáticas", "MATEMATICAS-1", "C1", "240"}}},
                    {"CURSOS", kCourses},
                    {"GRUPOS", kGroups}});
    run.context.noteWhatTheTablesChange();
    fillAsignomtSubjects(run.context);
    fillAsignomtTasks(run.context);
    fillCursostAndGrupost(run.context);
    fillAsigt(run.context);

    std::vector<Note> notes;
    // Only notes on ASIGT are kept, so notes the other builders make do not count here.
    for (const Note note : run.context.notes) {
        if (note.table == "ASIGT") {
            notes.push_back(note);
        }
    }
    // One note covers three rows: record 1 is the first ASIGT row, stored holds the ten-character
    // cut, and repeats counts the rows for 1 ESO B and 1 ESO C.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, NoteKind::TextCut);
    EXPECT_EQ(notes[0].field, "CASIG");
    EXPECT_EQ(notes[0].record, 1u);
    EXPECT_EQ(notes[0].stored, "MATEMATICA");
    EXPECT_EQ(notes[0].repeats, 2u);
}

// One minutes value with the HORAS and SESIONES it must give.
struct HoursCase {
    std::string minutes;
    double hours;
    std::string sessions;
};

void PrintTo(const HoursCase& c, std::ostream* out) {
    *out << "minutes \"" << c.minutes << "\"";
}

const std::string kThirteenOnes(13, '1');

// Minutes round up to whole hours, at least 1, so empty, zero and negative values give 1 and 61
// gives 2. SESIONES holds one 1 per hour up to 13; past that it starts with the hours beyond 13,
// so 25 hours gives 12 followed by thirteen ones. The widest accepted value, 2147483647, gives
// 35791395 hours and 35791382 followed by thirteen ones: 21 characters, cut to 20.
const HoursCase kHoursCases[] = {
    {"90", 2, "11"},
    {"", 1, "1"},
    {"0", 1, "1"},
    {"60", 1, "1"},
    {"61", 2, "11"},
    {"120", 2, "11"},
    {"121", 3, "111"},
    {"780", 13, kThirteenOnes},
    {"840", 14, "1" + kThirteenOnes},
    {"1500", 25, "12" + kThirteenOnes},
    {"+59", 1, "1"},
    {"-90", 1, "1"},
    {"-2147483648", 1, "1"},
    // 35791395 hours: the pattern is cut to its field of 20 characters.
    {"2147483647", 35791395, "35791382" + std::string(12, '1')},
};

class AssignmentHoursTest : public ::testing::TestWithParam<HoursCase> {};

TEST_P(AssignmentHoursTest, RoundsMinutesUpToWholeHoursOfAtLeastOne) {
    const HoursCase& c = GetParam();
    const auto run = assign({{"M1", "Mates", "MATES", "C2", c.minutes}});

    EXPECT_EQ(floatColumn(run->table("ASIGT"), "HORAS"), std::vector<double>{c.hours});
    EXPECT_EQ(column(run->rows("ASIGT"), "SESIONES"), std::vector<std::string>{c.sessions});
}

// The sign becomes a Minus or Plus prefix, so 90, -90 and +59 stay apart in the test names.
INSTANTIATE_TEST_SUITE_P(
    Minutes, AssignmentHoursTest, ::testing::ValuesIn(kHoursCases), [](const auto& info) {
        const std::string& minutes = info.param.minutes;
        if (minutes.empty()) {
            return std::string("Empty");
        }
        return (minutes[0] == '-' ? "Minus" : minutes[0] == '+' ? "Plus" : "") + caseName(minutes);
    });

class BadMinutesTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BadMinutesTest, EndsTheRunNamingTheRecordAndTheValue) {
    const std::string minutes = GetParam();
    // The value is wrapped in a blank and a newline yet reported bare, so it is trimmed before
    // being read. Record 3 counts the one-value record solo, and the item joins the Sauce code and
    // the name.
    EXPECT_TRUE(failsWith(
        [&] {
            assign({{"M1", "Mates", "MATES", "C2", "60"},
                    {"solo"},
                    {"M2", "Lengua", "LENGUA", "C2", " " + minutes + "\n"}});
        },
        ErrorKind::BadMinutes,
        {.section = "MATERIAS", .record = 3, .item = "LENGUA (Lengua)", .value = minutes}))
        << minutes;
}

// Decimals, letters, doubled or lone signs, inner blanks, non-ASCII digits and values past the
// 32-bit range all fail; they are named by index, since several hold characters not allowed in a
// test name.
INSTANTIATE_TEST_SUITE_P(Values, BadMinutesTest,
                         ::testing::Values("90.5", "abc", "12x", "1h30", "x12", "+-5", "- 5", "+",
                                           "-", "1 000", "٣٠", "2147483648", "-2147483649",
                                           "99999999999999999999999"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(AssignmentsBuilder, BadMinutesKeepTheRowsOfEarlierSubjects) {
    BuilderRun run(
        {{"MATERIAS",
          {{"M1", "Mates", "MATES", "C1", "60"}, {"M2", "Lengua", "LENGUA", "C2", "1h30"}}},
         {"CURSOS", kCourses},
         {"GRUPOS", kGroups}});
    fillAsignomtSubjects(run.context);
    fillAsignomtTasks(run.context);
    fillCursostAndGrupost(run.context);
    // fillAsigt throws on M2's minutes, yet the three rows already written for M1 stay in ASIGT.
    EXPECT_THROW(fillAsigt(run.context), Error);
    EXPECT_EQ(column(run.rows("ASIGT"), "CGRUP"),
              (std::vector<std::string>{"1 ESO A", "1 ESO B", "1 ESO C"}));
}

TEST(AssignmentsBuilder, MinutesOfASubjectWithoutGroupsAreNeverRead) {
    // The subject gives no row, so its minutes are used nowhere and cannot stop the run.
    const auto run = assign(
        {{"M1", "Sin grupos", "NADA", "C9", "1h30"}, {"M2", "Historia", "HIST", "C2", "60"}});
    EXPECT_EQ(column(run->rows("ASIGT"), "CASIG"), std::vector<std::string>{"HIST"});
}

struct TaskCase {
    std::string subjectName;
    std::string task;
};

void PrintTo(const TaskCase& c, std::ostream* out) {
    *out << c.subjectName;
}

// Guardia en la biblioteca shows that BIBLIO is tested before GUARD, and guardia shows that names
// are upper-cased before matching.
const TaskCase kTaskCases[] = {
    {"Guardia de recreo", "GUARDIA"},
    {"Biblioteca", "BIBLIO"},
    {"Guardia en la biblioteca", "BIBLIO"},
    {"guardia", "GUARDIA"},
    {"Matemáticas", "LECTIVA"},
    {"Guárdia", "LECTIVA"}, // only a to z change case; "GUáRDIA" holds no GUARD
};

class AssignmentTaskTest : public ::testing::TestWithParam<TaskCase> {};

TEST_P(AssignmentTaskTest, ChoosesTheTaskFromTheSubjectName) {
    const TaskCase& c = GetParam();
    const auto run = assign({{"M1", c.subjectName, "MATES", "C2", "60"}});
    EXPECT_EQ(column(run->rows("ASIGT"), "CTAREA"), std::vector<std::string>{c.task});
}

INSTANTIATE_TEST_SUITE_P(Names, AssignmentTaskTest, ::testing::ValuesIn(kTaskCases),
                         [](const auto& info) {
                             return caseName(info.param.subjectName) + "_" + info.param.task;
                         });

TEST(AssignmentsBuilder, TakesTheCodeOfTheFirstTaskRowWithTheKey) {
    // The second task with key 281 is stored later and must not be chosen; a subject whose
    // Sauce code is 281 is no task row.
    const auto run =
        assign({{"M1", "Guardia", "281", "C2", "60"}},
               {{"281", "Guardia A", "GUARDIA-A", "N"}, {"281", "Guardia B", "GUARDIA-B", "N"}});
    EXPECT_EQ(column(run->rows("ASIGT"), "CTAREA"), std::vector<std::string>{"GUARDIA-A"});
}

// Biblioteca picks key 286, which no task row here holds, so CTAREA is empty and the run goes on.
TEST(AssignmentsBuilder, LeavesTheTaskEmptyWhenNoTaskRowHasTheKey) {
    const auto run =
        assign({{"M1", "Biblioteca", "BIB", "C2", "60"}}, {{"156", "Lectiva", "LECTIVA", "S"}});
    EXPECT_EQ(column(run->rows("ASIGT"), "CTAREA"), std::vector<std::string>{""});
}

TEST(AssignmentsBuilder, ReadsMissingPositionsOfShortRecordsAsEmpty) {
    BuilderRun run({{"MATERIAS", {{"M1"}, {"M2", "Dos valores"}}},
                    {"CURSOS", kCourses},
                    {"GRUPOS", {{"G1", "1 ESO A", "C1"}, {"G9", "Sin curso"}}}});
    fillAsignomtSubjects(run.context);
    fillAsignomtTasks(run.context);
    fillCursostAndGrupost(run.context);
    fillAsigt(run.context);

    const auto rows = run.rows("ASIGT");
    // M1 has only a key and gives no row, while M2 and G9 both read their course key as empty and
    // so meet; M2's empty minutes give one session, and its empty Sauce code gives an empty CASIG.
    EXPECT_EQ(project(rows, {"CASIG", "CGRUP", "CLAVE", "CLAVECURSO", "SESIONES"}),
              (std::vector<Row>{{{"CASIG", ""},
                                 {"CGRUP", "Sin curso"},
                                 {"CLAVE", "M2"},
                                 {"CLAVECURSO", ""},
                                 {"SESIONES", "1"}}}));
}

TEST(AssignmentsBuilder, FindsNoTaskWithoutTheCatalogue) {
    BuilderRun run({{"MATERIAS", {{"M1", "Guardia", "GUA", "C1", "60"}}},
                    {"CURSOS", kCourses},
                    {"GRUPOS", kGroups}});
    fillCursostAndGrupost(run.context);
    fillAsigt(run.context);
    // Without ASIGNOMT, each of C1's three groups still gets its row, with CTAREA empty.
    EXPECT_EQ(column(run.rows("ASIGT"), "CTAREA"), (std::vector<std::string>{"", "", ""}));
}

} // namespace
} // namespace velmora::testing
