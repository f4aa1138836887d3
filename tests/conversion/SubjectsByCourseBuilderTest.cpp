/*
 * Tests fillAsignomt2, which writes ASIGNOMT2 rows for MATERIAS records first and TAREAS records
 * after, one per record of at least two values, in document order with duplicates kept. A record's
 * first value goes to MATERIA and its second to NOMBRE. Its third goes both to COD, cut to four
 * characters, and to CODLARGO, cut to ten. The fourth is a subject's course, or a task's lective
 * mark, of which ALECTIVA keeps only the first character. Values are trimmed of blanks, tabs and
 * newlines, then cut by characters, not bytes.
 */
#include "BuilderFixture.h"

namespace velmora::testing {
namespace {

struct SubjectsByCourseCase {
    std::string description;
    std::vector<SauceRecordValues> subjects;
    std::vector<SauceRecordValues> tasks;
    std::vector<Row> expected;
};

void PrintTo(const SubjectsByCourseCase& c, std::ostream* out) {
    *out << c.description;
}

Row subject(const std::string& code, const std::string& sauceCode, const std::string& name,
            const std::string& key, const std::string& course) {
    return {{"COD", code},    {"CODLARGO", sauceCode}, {"NOMBRE", name},
            {"MATERIA", key}, {"CLAVECURSO", course},  {"ALECTIVA", ""}};
}

Row task(const std::string& code, const std::string& sauceCode, const std::string& name,
         const std::string& key, const std::string& lective) {
    return {{"COD", code},    {"CODLARGO", sauceCode}, {"NOMBRE", name},
            {"MATERIA", key}, {"CLAVECURSO", ""},      {"ALECTIVA", lective}};
}

// Field widths, traced from the last case: MATERIA keeps 8 characters ('CLAVE-LA'), NOMBRE 40 and
// CLAVECURSO 12 ('CURSO-DEMASI'). A missing third value leaves COD and CODLARGO empty, and a
// missing fourth leaves the course or mark empty.
const SubjectsByCourseCase kSubjectsByCourseCases[] = {
    {"the code keeps four characters and the long code ten",
     {{"M1", "Matemáticas", "MATEMATICAS", "C1"}},
     {},
     {subject("MATE", "MATEMATICA", "Matemáticas", "M1", "C1")}},
    {"a code shorter than four characters is kept whole",
     {{"M2", "Física y Química", "FQ", "C1"}},
     {},
     {subject("FQ", "FQ", "Física y Química", "M2", "C1")}},
    {"four characters, not four bytes",
     {{"M3", "Álgebra", "ÁLGEBRA", "C1"}},
     {},
     {subject("ÁLGE", "ÁLGEBRA", "Álgebra", "M3", "C1")}},
    {"one row per course and per repetition, in document order",
     {{"M1", "Mates", "MATES", "C1"},
      {"M1", "Mates", "MATES", "C2"},
      {"M1", "Mates", "MATES", "C2"},
      {"M4", "Matemáticas B", "MATEMATICASB", "C1"}},
     {},
     {subject("MATE", "MATES", "Mates", "M1", "C1"), subject("MATE", "MATES", "Mates", "M1", "C2"),
      subject("MATE", "MATES", "Mates", "M1", "C2"),
      subject("MATE", "MATEMATICA", "Matemáticas B", "M4", "C1")}},
    {"a task keeps the first character of its lective mark",
     {},
     {{"156", "Lectiva", "LECTIVA", "SI"}, {"281", "Guardia", "GUARDIA", ""}},
     {task("LECT", "LECTIVA", "Lectiva", "156", "S"),
      task("GUAR", "GUARDIA", "Guardia", "281", "")}},
    {"short records are skipped and missing positions read as empty",
     {{"SOLO"}, {"M5", "Sin código"}, {"M6", "Sin curso", "SINCURSO"}},
     {{"T0"}, {"T1", "Sin nada"}},
     {subject("", "", "Sin código", "M5", ""), subject("SINC", "SINCURSO", "Sin curso", "M6", ""),
      task("", "", "Sin nada", "T1", "")}},
    {"values are trimmed and cut to their fields",
     {{"  CLAVE-LARGA  ", std::string(50, 'x'), "\tCODIGO-MUY-LARGO\n", " CURSO-DEMASIADO-LARGO "}},
     {},
     {subject("CODI", "CODIGO-MUY", std::string(40, 'x'), "CLAVE-LA", "CURSO-DEMASI")}},
};

class SubjectsByCourseBuilderTest : public ::testing::TestWithParam<SubjectsByCourseCase> {};

TEST_P(SubjectsByCourseBuilderTest, WritesEverySubjectThenEveryTask) {
    const SubjectsByCourseCase& c = GetParam();
    // Tasks come first in the document; the rows still list the subjects first.
    BuilderRun run({{"TAREAS", c.tasks}, {"MATERIAS", c.subjects}});

    fillAsignomt2(run.context);

    // Whole rows are compared, so the column that does not apply, CLAVECURSO for tasks or ALECTIVA
    // for subjects, must be empty.
    EXPECT_EQ(run.rows("ASIGNOMT2"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubjectsByCourseBuilderTest,
                         ::testing::ValuesIn(kSubjectsByCourseCases),
                         [](const auto& info) { return caseName(info.param.description); });

} // namespace
} // namespace velmora::testing
