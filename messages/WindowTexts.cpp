/*
 * Builds two Spanish window texts: a summary of what a run's notes hold, and a warning that a
 * notes file from an earlier run could not be deleted.
 */
#include "messages/WindowTexts.h"

#include "messages/Messages.h"
#include "messages/Wording.h"
#include "services/files/FileSystem.h"

namespace velmora::messages {

std::string notesSummary(const RunNotes& notes) {
    std::string summary = "Hay avisos de cosas que se han cambiado o que no se han podido usar:";
    // Each line that noteCounts gives becomes one "- " item under the heading; with no lines, the
    // closing advice follows the heading directly.
    for (const std::string& line : noteCounts(notes)) {
        summary += "\n- " + line;
    }
    summary += "\n\nEn los detalles están los primeros avisos de cada tabla y campo, y cuántos más "
               "hay; con «Guardar avisos...» puede guardarlos todos, uno por uno, en un archivo "
               "de texto. La guía de Velmora (botón F1 Ayuda) explica qué hacer con cada clase "
               "de aviso.";
    return summary;
}

std::string staleNotesFileKept(const std::filesystem::path& file, const std::error_code& why) {
    // The file name goes through quotedFile, so it is escaped and never cut; because(why) adds the
    // system's reason in parentheses only when why holds an error.
    return "No se puede borrar el archivo " + wording::quotedFile(file) + wording::because(why) +
           ". Tiene los avisos de un proceso anterior: bórrelo usted para que nadie los tome por "
           "los de este.";
}

} // namespace velmora::messages
