/*
 * Turns errors into Spanish sentences for the person running the program. describe picks a text by
 * the error's kind and the details it carries, and describeSystemError turns an operating-system
 * code into the short clause that follows "because". Most texts name the file, say what happened
 * and end with what the user can do, joined by concatenation from the wording helpers and shared
 * advice strings. Several kinds branch again on the details' reason or system code. The
 * interrupted table replacement gets its own function, because the safe steps depend on how far it
 * got.
 */
#include "messages/Messages.h"
#include "messages/Wording.h"
#include "services/files/FileReplacement.h"
#include "services/files/FileSystem.h"

#include <new>

namespace velmora::messages {

namespace {

using wording::because;
using wording::quoted;
using wording::quotedFile;

// "el registro 5 de la sección MATERIAS (MAT1 (Matemáticas))"
std::string recordOfSection(const ErrorDetails& d) {
    // The item follows a comma only when present. Record 5 of MATERIAS with item "MAT1" gives "el
    // registro 5 de la sección MATERIAS, MAT1".
    return "el registro " + std::to_string(d.record) + " de la sección " + d.section +
           (d.item.empty() ? "" : ", " + d.item);
}

std::string replacementFailed(const ErrorDetails& d, const std::string& folder) {
    // UndoFailed means neither the new set nor the old one could be put in place. The text names
    // the folder holding the old tables, derived from the error's file, and asks the user to close
    // the programs using the folder. Every other reason says the old tables were left as they
    // were.
    if (d.reason == ErrorReason::UndoFailed) {
        return "No se han podido sustituir las tablas de la carpeta de intercambio " + folder +
               because(d.system) + ", ni volver a dejar las anteriores en su sitio. Las " +
               "anteriores están guardadas en " + quotedFile(oldFilesFolder(d.file)) +
               " y se pondrán de nuevo en su sitio la próxima vez que use Velmora. Antes, " +
               "cierre Horadia y cualquier otro programa que use la carpeta.";
    }
    return "No se han podido sustituir las tablas de la carpeta de intercambio " + folder +
           because(d.system) + ". Las tablas anteriores se han dejado como estaban.";
}

// Where the tables are after a replacement that nobody can finish safely, as the disk shows
// it, and the one way to a whole set that loses none of them: never a step that mixes the old
// tables with the new.
std::string replacementJournalDamaged(const ErrorDetails& d, const std::string& folder) {
    // The journal, swap folder and old-tables folder are all derived from the error's file, so
    // each case names the same three paths.
    const std::string journal = quotedFile(journalFile(d.file));
    const std::string swap = quotedFile(swapFolder(d.file));
    const std::string old = quotedFile(oldFilesFolder(d.file));
    const std::string opening = "En la carpeta de intercambio " + folder +
                                " quedó a medias una sustitución de tablas, y su diario (" +
                                journal + ") falta, está dañado o no es de Velmora, así que no " +
                                "se ha tocado nada. ";
    // Appended only where the new set is, or will be, the one in place. There the steps delete the
    // swap folder while the old tables survive only in the old-tables folder.
    const std::string keepOld =
        " (si quiere conservar las tablas anteriores, copie antes " + old + " a otro sitio)";
    // Each reason describes one state of the disk and the steps, in order, that reach a whole set.
    // Where files must be moved, the text says to delete the journal and swap folder only
    // afterwards. The default covers a swap folder that is not a normal folder, where no step is
    // offered and the user is sent to support.
    switch (d.reason) {
    case ErrorReason::NothingMoved:
        return opening + "No se llegó a mover ninguna tabla: las tablas de " + folder +
               " son las de antes, completas. Para seguir, borre " + journal +
               " y vuelva a hacer la transformación.";
    case ErrorReason::OldSetInPlace:
        return opening + "Ninguna tabla anterior llegó a apartarse: las tablas de " + folder +
               " son las de antes, completas. Para seguir, borre " + journal + " y la carpeta " +
               swap + ", y vuelva a hacer la transformación.";
    case ErrorReason::NewSetInPlace:
        return opening + "Todas las tablas nuevas llegaron a su sitio: las tablas de " + folder +
               " son las nuevas, completas, y las anteriores están en " + old +
               ". Para seguir, borre " + journal + " y la carpeta " + swap + keepOld + ".";
    // Half aside: the old tables missing from the folder are in the old-tables folder and no name
    // clashes, so moving them back restores the old set whole.
    case ErrorReason::OldSetHalfAside:
        return opening + "Se cortó mientras se apartaban las tablas anteriores: las que faltan " +
               "en " + folder + " están en " + old + ", y las nuevas esperan todas en " + swap +
               ". Para volver a las tablas anteriores, mueva los archivos de " + old + " a " +
               folder + " (ninguno tiene allí otro del mismo nombre); solo después borre " +
               journal + " y la carpeta " + swap + ", y vuelva a hacer la transformación.";
    // Half in: every old table is aside, so moving the swap folder's direct files in, all but the
    // one named listo, completes the new set.
    case ErrorReason::NewSetHalfIn:
        return opening + "Se cortó mientras se colocaban las tablas nuevas: las anteriores " +
               "están todas apartadas en " + old + ", y las nuevas que faltan en " + folder +
               " esperan en " + swap + ". Para terminar con las tablas nuevas, mueva a " + folder +
               " los archivos que hay directamente en " + swap +
               " (ninguno tiene allí otro del mismo nombre), salvo " + quoted("listo") +
               "; solo después borre " + journal + " y la carpeta " + swap + keepOld + ".";
    default:
        return opening + "No se puede saber qué tablas son las buenas: " + swap +
               " no es una carpeta normal. Las tablas anteriores que se llegaron a apartar " +
               "estarían en " + old + ". No borre ni mueva nada y pida ayuda al servicio técnico.";
    }
}

// What a file is to the run, as the sentence names it after the output that would land on it.
std::string roleOfFile(FileRole role, const std::string& table) {
    // Names the file an output clashed with. None, and any value the switch does not list, fall to
    // a generic phrase.
    switch (role) {
    case FileRole::Document:
        return "el documento de Sauce que se transforma";
    case FileRole::ExchangeTable:
        return "un archivo de la tabla " + table + " de la carpeta de intercambio";
    case FileRole::Solution:
        return "la solución de Horadia (tabla SOLUC), con el horario que ha hecho";
    case FileRole::ResultDocument:
        return "el documento de resultado que se guarda";
    case FileRole::OwnFile:
        return "uno de los archivos y carpetas con los que Velmora sustituye las tablas de la "
               "carpeta de intercambio sin perder ninguna";
    case FileRole::Report:
        return "el informe que se escribe";
    case FileRole::NotesFile:
        return "el archivo de avisos que se guarda";
    case FileRole::None:
        break;
    }
    return "un archivo que se usa";
}

// The output as the subject of the sentence, and what the user can do about it: a name the
// user chose is chosen again; the places the runs choose follow from the document's.
std::string outputClash(const ErrorDetails& d, const std::string& file) {
    // The advice depends on who chose the path. A report or notes file was named by the user, who
    // can pick another name. The other outputs' places follow from the document's, so the user is
    // told to save that document elsewhere or under another name.
    std::string output;
    std::string advice = " Elija otro nombre.";
    switch (d.role) {
    case FileRole::Report:
        output = "El informe";
        break;
    case FileRole::NotesFile:
        output = "El archivo de avisos";
        break;
    default:
        output = d.role == FileRole::ResultDocument  ? "El documento de resultado"
                 : d.role == FileRole::ExchangeTable ? "La tabla " + d.table
                                                     : "Un archivo de Velmora";
        advice = " Guarde el documento de Sauce con otro nombre o en otra carpeta.";
        break;
    }
    const std::string other = roleOfFile(d.otherRole, d.table);
    const std::string where = quotedFile(pathFromUtf8(d.value));
    // The reason picks how the clash is stated: the name leads to the other file
    // (ReachedOtherwise), the output lies inside it (InsideFolder), or it is that file. d.value
    // holds the path as UTF-8 and is converted before quoting.
    const std::string what = d.reason == ErrorReason::ReachedOtherwise
                                 ? "ese nombre lleva a " + where + ", que es " + other
                             : d.reason == ErrorReason::InsideFolder
                                 ? "está dentro de " + where + ", que es " + other
                                 : "es " + other;
    return output + " no puede escribirse en " + file + ": " + what + "." + advice +
           " No se ha cambiado nada.";
}

// What to do about a file that could not be written depends on why.
std::string adviceForWriting(const std::error_code& system) {
    // Comparing an error_code with an errc goes through its category's equivalence, so a
    // platform's own code for a full disk matches too. Errors with no listed cause get the folder
    // check.
    if (system == std::errc::no_space_on_device) {
        return " Libere espacio en el disco y vuelva a intentarlo.";
    }
    if (system == std::errc::io_error) {
        return " El disco, o la carpeta de red, puede estar fallando: compruébelo antes de "
               "volver a intentarlo.";
    }
    return " Compruebe que la carpeta existe y que se puede escribir en ella.";
}

// Each clause follows "no es un documento XML válido:". Reasons not listed fall back to a general
// phrase about the structure.
std::string whyNotWellFormed(ErrorReason reason) {
    switch (reason) {
    case ErrorReason::EmptyFile:
        return "el archivo está vacío";
    case ErrorReason::NotXml:
        return "no contiene etiquetas XML; puede ser un archivo de otro tipo";
    case ErrorReason::NoRootElement:
        return "no contiene ningún elemento";
    case ErrorReason::ContentAfterRoot:
        return "hay contenido después del final del documento";
    case ErrorReason::TagMismatch:
        return "una etiqueta de cierre no corresponde a la etiqueta abierta";
    case ErrorReason::ElementNotClosed:
        return "un elemento no está cerrado; el archivo puede estar incompleto";
    case ErrorReason::InvalidCharacter:
        return "contiene un carácter no permitido";
    case ErrorReason::WrongEncoding:
        return "su texto no está en la codificación que declara";
    case ErrorReason::UnsupportedEncoding:
        return "está escrito en una codificación de texto que Velmora no sabe leer";
    case ErrorReason::UndeclaredEntity:
        return "usa una entidad que no está declarada";
    case ErrorReason::StrayAmpersand:
        return "contiene un carácter & suelto, que en XML debe escribirse &amp;";
    case ErrorReason::BadComment:
        return "un comentario está mal escrito o no está cerrado";
    case ErrorReason::BadDoctype:
        return "la declaración del tipo de documento (DOCTYPE) está mal escrita";
    case ErrorReason::BadDeclaration:
        return "la declaración XML del principio del archivo está mal escrita";
    case ErrorReason::BadAttribute:
        return "un atributo está mal escrito o repetido";
    case ErrorReason::BadMarkup:
        return "una etiqueta está mal escrita";
    default:
        return "su estructura no es XML válido";
    }
}

// Each listed reason puts the limit into its clause. The default, which also covers any unlisted
// reason, speaks of nesting and shows no number.
std::string whyTooComplex(const ErrorDetails& d) {
    const std::string limit = std::to_string(d.limit);
    switch (d.reason) {
    case ErrorReason::TooManyAttributes:
        return "un elemento con más de " + limit + " atributos";
    case ErrorReason::TooManyNamespaces:
        return "declara más de " + limit + " espacios de nombres XML";
    case ErrorReason::TooManyAttributeDefaults:
        return "su DOCTYPE da valores por defecto a más de " + limit + " atributos";
    default:
        return "demasiados elementos unos dentro de otros";
    }
}

// Byte limits are shown in whole megabytes, rounded down: a limit of 1572864 bytes shows as 1 MB.
constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::string atLine(const ErrorDetails& d) {
    if (d.line == 0) {
        return "";
    }
    std::string at = " (línea " + std::to_string(d.line);
    if (d.column != 0) {
        at += ", columna " + std::to_string(d.column);
    }
    return at + ")";
}

// Appended to errors about a value in the document, which only a corrected export can fix.
const std::string kExportAgain =
    " Corrija el dato en Sauce, exporte de nuevo el documento y vuelva a intentarlo.";

// Appended where the chosen file may simply be the wrong one.
const std::string kChooseAnother =
    " Compruebe que ha elegido el archivo correcto, exportado de Sauce.";

// The file is quoted once and used by most cases. Each kind listed returns its own text, and a
// kind not listed reaches the generic sentence at the end.
std::string describeKind(ErrorKind kind, const ErrorDetails& d) {
    const std::string file = quotedFile(d.file);
    switch (kind) {
    case ErrorKind::FileNotFound:
        return "No se encuentra el archivo " + file + ".";
    case ErrorKind::NotARegularFile:
        return file + " no es un archivo normal (es una carpeta u otro tipo de elemento)." +
               kChooseAnother;
    case ErrorKind::FileUnreadable:
        return "No se puede leer el archivo " + file + because(d.system) + ".";
    case ErrorKind::FileNotWritten:
        return "No se puede escribir el archivo " + file + because(d.system) + "." +
               adviceForWriting(d.system);
    case ErrorKind::OutputNotAFile:
        return "No se puede escribir en " + file +
               ": ahí hay una carpeta, un enlace u otro elemento que no es un archivo normal. " +
               "Elija otro nombre. No se ha cambiado nada.";
    case ErrorKind::OutputClash:
        return outputClash(d, file);
    case ErrorKind::FolderUnreadable:
        return "No se puede ver lo que contiene la carpeta " + file + because(d.system) +
               ". No se ha cambiado nada.";
    case ErrorKind::ReportNotWritten:
        // d.value holds the path of the output that was saved, as UTF-8, so the text says that was
        // saved even though the report was not.
        return "Se ha guardado " + quotedFile(pathFromUtf8(d.value)) +
               ", pero no se ha podido escribir el informe " + file + because(d.system) + "." +
               adviceForWriting(d.system);
    case ErrorKind::ReportNotConfirmed:
        // An empty d.value stands for a run that replaced the exchange tables; otherwise it names
        // the saved document.
        return (d.value.empty()
                    ? std::string("Se han sustituido las tablas de la carpeta de "
                                  "intercambio y se ha guardado el informe ")
                    : "Se ha guardado " + quotedFile(pathFromUtf8(d.value)) + " y el informe ") +
               file + ", pero el disco no ha confirmado que el informe quede escrito" +
               because(d.system) + ". Compruebe el disco antes de fiarse del informe.";
    case ErrorKind::SavedButNotConfirmed:
        return "Se ha guardado " + file + ", pero el disco no ha confirmado que quede escrito" +
               because(d.system) +
               ". Compruebe el disco; si el archivo no está bien, vuelva a hacer el proceso.";
    case ErrorKind::DocumentTooLarge:
        return "El archivo " + file + " es demasiado grande para ser un documento de Sauce" +
               (d.limit >= kMegabyte ? " (más de " + std::to_string(d.limit / kMegabyte) + " MB)"
                                     : std::string()) +
               "." + kChooseAnother;
    case ErrorKind::DocumentNotWellFormed:
        return "El archivo " + file +
               " no es un documento XML válido: " + whyNotWellFormed(d.reason) + atLine(d) + "." +
               kChooseAnother;
    case ErrorKind::DocumentDeclaresEntities:
        return "El archivo " + file +
               " declara entidades XML propias, algo que un documento de Sauce nunca hace" +
               atLine(d) + ". No se ha leído." + kChooseAnother;
    case ErrorKind::DocumentTooComplex:
        return "El archivo " + file + " tiene una estructura demasiado compleja (" +
               whyTooComplex(d) +
               (d.line != 0 ? ", en la línea " + std::to_string(d.line) : std::string()) +
               "). No parece un documento de Sauce." + kChooseAnother;
    case ErrorKind::DocumentTextTooLong:
        return "El archivo " + file + " tiene un texto de más de " +
               std::to_string(d.limit / kMegabyte) + " MB seguido" +
               (d.line != 0 ? " (en la línea " + std::to_string(d.line) + ")" : std::string()) +
               ", algo que un documento de Sauce nunca tiene. No se ha leído." + kChooseAnother;
    case ErrorKind::DocumentTooMuchOutside:
        // d.value names the element outside which content was counted, and d.limit the number of
        // elements, attributes and texts allowed there.
        return "El archivo " + file + " tiene demasiado contenido fuera de " + d.value +
               " (más de " + std::to_string(d.limit) +
               " elementos, atributos y textos), algo que un documento de Sauce nunca tiene. No " +
               "se ha leído." + kChooseAnother;
    case ErrorKind::NotAServiceDocument:
        // WrongRoot quotes the root's actual name. Any other reason is the missing SALIDAS, and
        // d.value still names the root, which requireServiceDocument passes in both cases.
        if (d.reason == ErrorReason::WrongRoot) {
            return "El archivo " + file +
                   " no es un documento de servicio de Sauce: su elemento "
                   "principal es " +
                   quoted(d.value) + " y no SERVICIO." + kChooseAnother;
        }
        return "El archivo " + file +
               " no es un documento de servicio de Sauce: no tiene el elemento SALIDAS bajo " +
               quoted(d.value) + "." + kChooseAnother;
    case ErrorKind::NoTimeFrame:
        return "El documento " + file +
               " no tiene ningún marco horario (sección JORNADAS), y Horadia necesita al menos " +
               "uno." + kExportAgain;
    case ErrorKind::FramesUnreadable:
        return "No se pueden leer los marcos horarios de " + file +
               ". El archivo puede haber cambiado o haberse borrado desde que empezó la "
               "conversión; vuelva a hacer la conversión.";
    case ErrorKind::FramesNotOffered:
        return "El documento " + file +
               " ya no tiene dos o más marcos horarios para elegir. El archivo puede haber "
               "cambiado desde que empezó la conversión; vuelva a hacer la conversión.";
    case ErrorKind::FramesNotChosen:
        // d.choices holds the keys of the frames on offer, joined into one list for the user to
        // pick from.
        return "El documento tiene varios marcos horarios: elija uno o dos con --frames "
               "CLAVE[,CLAVE]. Marcos disponibles: " +
               wording::joinedWithY(d.choices) + ".";
    case ErrorKind::UnknownFrame:
        return "El documento no tiene el marco horario " + quoted(d.value) +
               ". Marcos disponibles: " + wording::joinedWithY(d.choices) + ".";
    case ErrorKind::TooManyFrames:
        return "Como máximo se pueden elegir 2 marcos horarios. Marcos disponibles: " +
               wording::joinedWithY(d.choices) + ".";
    case ErrorKind::BadMinutes:
        // NumberTooLarge gets its own wording; every other reason says the minutes are not a whole
        // number.
        return "En " + recordOfSection(d) + ", los minutos semanales " + quoted(d.value) +
               (d.reason == ErrorReason::NumberTooLarge ? " son un número demasiado grande."
                                                        : " no son un número entero.") +
               kExportAgain;
    case ErrorKind::BadTime:
        return "En " + recordOfSection(d) + ", la hora " + d.field + " " + quoted(d.value) +
               " no es una hora válida como 08:00 (de 0:00 a 23:59)." + kExportAgain;
    case ErrorKind::EndBeforeStart:
        // d.value carries the start time and d.expected the end time, as the sentence places them.
        return "En " + recordOfSection(d) + ", el tramo termina (" + d.expected +
               ") antes de empezar (" + d.value + ")." + kExportAgain;
    case ErrorKind::BadOrder:
        return "En " + recordOfSection(d) + ", el orden del tramo " + quoted(d.value) +
               " no es un número entero." + kExportAgain;
    case ErrorKind::ExchangeFolderMissing:
        return "No existe la carpeta de intercambio " + file +
               ". Créela, o abra Horadia una vez para que la cree, y vuelva a intentarlo.";
    case ErrorKind::ExchangeFolderIsFile:
        return "La carpeta de intercambio " + file +
               " es un archivo, no una carpeta. Mueva o cambie de nombre ese archivo y vuelva a "
               "intentarlo.";
    case ErrorKind::TableNotFound:
        // The reason says which run makes the missing table, so the user is told what to run
        // first. Any other reason just ends the sentence.
        return "No se encuentra la tabla " + d.table + " en la carpeta de intercambio " + file +
               (d.reason == ErrorReason::MadeByHoradia
                    ? ". Genere primero el horario en Horadia y vuelva a "
                      "intentarlo."
                : d.reason == ErrorReason::MadeByConversion
                    ? ". Transforme primero el documento de Sauce hacia Horadia y vuelva a "
                      "intentarlo."
                    : ".");
    case ErrorKind::TableInUse:
        return "La tabla " + d.table + " (" + file +
               ") está abierta en otro programa: Horadia u otra ejecución de Velmora. Cierre ese "
               "programa o espere a que termine, y vuelva a intentarlo. No se ha cambiado nada.";
    case ErrorKind::TableReadOnly:
        return "El archivo " + file + " de la tabla " + d.table + " está marcado como de solo " +
               "lectura; quizá alguien lo protegió así para conservarlo, y Velmora no lo " +
               "sustituye. Si quiere sustituirlo, quite esa marca (en las propiedades del " +
               "archivo) y vuelva a intentarlo. No se ha cambiado nada.";
    case ErrorKind::TableNamedTwice: {
        std::vector<std::string> names;
        for (const std::string& name : d.choices) {
            names.push_back(quoted(name));
        }
        // Exactly two files are written as "dos" and any other count as digits. Each name is
        // quoted before the list is joined.
        return "La carpeta de intercambio " + file + " tiene " +
               (names.size() == 2 ? std::string("dos") : std::to_string(names.size())) +
               " archivos para la tabla " + d.table +
               " que solo se distinguen por las mayúsculas: " + wording::joinedWithY(names) +
               ". Deje solo uno y vuelva a intentarlo. No se ha cambiado nada.";
    }
    case ErrorKind::TableDamaged:
        return "La tabla " + d.table + " (" + file +
               ") está dañada y no se puede leer. Vuelva a generarla con el programa que la "
               "creó.";
    case ErrorKind::TableTooLarge:
        return "La tabla " + d.table + " (" + file + ") es demasiado grande para ser una tabla " +
               "de Horadia (más de " + std::to_string(d.limit / kMegabyte) +
               " MB). No se ha leído. Vuelva a generarla con el programa que la creó.";
    case ErrorKind::TableWouldBeTooLarge:
        // The limit is shown rounded down to whole megabytes, like the other size messages.
        return "El documento daría a la tabla " + d.table + " más de " +
               std::to_string(d.limit / kMegabyte) +
               " MB, mucho más de lo que necesita cualquier centro. No se ha cambiado ninguna " +
               "tabla." + kChooseAnother;
    case ErrorKind::TableFieldMissing:
        return "A la tabla " + d.table + " (" + file + ") le falta el campo " + d.field +
               ". Vuelva a generarla con el programa que la creó.";
    case ErrorKind::TableValueUnreadable:
        return "En el registro " + std::to_string(d.record) + " de la tabla " + d.table +
               ", el campo " + d.field + " tiene el valor " + quoted(d.value) +
               ", que no es un número.";
    case ErrorKind::TableNotWritten:
        return "No se puede escribir la tabla " + d.table + " (" + file + ")" + because(d.system) +
               ". Las tablas de la carpeta de intercambio no se han cambiado." +
               adviceForWriting(d.system);
    case ErrorKind::TableNotAsWritten:
        return "La tabla " + d.table + " (" + file + ") se ha escrito, pero al leerla de nuevo " +
               "no contiene lo que se escribió: el disco, o la carpeta de red, puede estar " +
               "fallando. Las tablas de la carpeta de intercambio no se han cambiado.";
    case ErrorKind::UnknownCodePage:
        // These two reasons concern the file beside the table that should name its code page: a
        // non-regular file, or one longer than d.limit bytes. Other reasons mean the code page it
        // names is unknown.
        if (d.reason == ErrorReason::CpgNotAFile || d.reason == ErrorReason::CpgTooLong) {
            return "La tabla " + d.table + " (" + file + ") tiene al lado " + quoted(d.value) +
                   ", que debería indicar su codificación de texto, pero " +
                   (d.reason == ErrorReason::CpgNotAFile
                        ? std::string("no es un archivo normal (es un enlace, una carpeta u otro "
                                      "tipo de elemento)")
                        : "es demasiado largo para eso (más de " + std::to_string(d.limit) +
                              " bytes)") +
                   ". No se ha leído, y el texto de la tabla no se puede leer con seguridad. " +
                   "Quite ese elemento de la carpeta y vuelva a intentarlo.";
        }
        return "La tabla " + d.table + " (" + file + ") indica una codificación de texto " +
               "desconocida (" + quoted(d.value) + "), y su texto no se puede leer con seguridad.";
    case ErrorKind::ValueDoesNotFit:
        return "El valor " + quoted(d.value) + " no cabe en el campo " + d.field + " de la tabla " +
               d.table + ".";
    case ErrorKind::WorkFolderFailed:
        return "No se puede crear una carpeta de trabajo en la carpeta de intercambio " + file +
               because(d.system) + ". Compruebe que se puede escribir en ella.";
    case ErrorKind::ReplacementFailed:
        return replacementFailed(d, file);
    case ErrorKind::ReplacementInProgress:
        return "Otra ejecución de Velmora está sustituyendo ahora las tablas de la carpeta de " +
               std::string("intercambio ") + file +
               ". Espere a que termine y vuelva a intentarlo. No se ha cambiado nada.";
    case ErrorKind::ReplacementJournalDamaged:
        return replacementJournalDamaged(d, file);
    case ErrorKind::ReplacementNotTidied:
        return "Las tablas de la carpeta de intercambio están completas, pero no se ha podido " +
               std::string("borrar ") + file + ", que quedó de la última sustitución de " +
               "tablas y que otro programa tiene abierto. Cierre ese programa (o espere un " +
               "momento) y vuelva a intentarlo. No se ha cambiado nada.";
    case ErrorKind::ResultNotSaved:
        return "No se puede guardar el resultado en " + file + because(d.system) +
               ". El resultado anterior, si lo había, no se ha cambiado." +
               (d.system == std::errc::no_space_on_device || d.system == std::errc::io_error
                    ? adviceForWriting(d.system)
                    : std::string(" Compruebe que se puede escribir en la carpeta y que el "
                                  "archivo no está abierto en otro programa."));
    case ErrorKind::IniNotWritten:
        return "No se puede escribir en el archivo " + file +
               (d.reason == ErrorReason::MarkedReadOnly
                    ? std::string(" (está marcado como de solo lectura)")
                    : because(d.system)) +
               ". El programa que abrió Velmora lee en él cómo ha terminado el proceso: no lo " +
               "sabrá, o leerá lo que quedó de una vez anterior. " +
               (d.reason == ErrorReason::MarkedReadOnly
                    ? "Quite esa marca en las propiedades del archivo"
                    : "Compruebe que se puede escribir en la carpeta de Velmora") +
               " y vuelva a empezar desde ese programa.";
    }
    // Reached only for a kind the switch does not list.
    return "Se ha producido un error.";
}

} // namespace

std::string describe(const Error& error) {
    return describeKind(error.kind(), error.details());
}

// Checked in order: an Error gets its own text, then running out of memory. Anything else is
// reported as an internal error whose text says nothing was changed.
std::string describe(const std::exception& error) {
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        return describe(*known);
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "No hay memoria suficiente para terminar el proceso. Cierre otros programas y "
               "vuelva a intentarlo.";
    }
    return "El proceso se ha detenido por un error interno de Velmora. No se ha cambiado nada; "
           "si vuelve a ocurrir, avise al servicio técnico.";
}

// Matching is on the default error condition, so a platform code that maps to a generic errc gets
// the same clause. A code with no generic mapping, or one not listed, gets the raw number.
std::string describeSystemError(const std::error_code& error) {
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        switch (static_cast<std::errc>(condition.value())) {
        case std::errc::no_such_file_or_directory:
            return "no existe";
        case std::errc::permission_denied:
        case std::errc::operation_not_permitted:
            return "no tiene permiso";
        case std::errc::no_space_on_device:
            return "no hay espacio en el disco";
        case std::errc::read_only_file_system:
            return "el disco está protegido contra escritura";
        case std::errc::device_or_resource_busy:
        case std::errc::text_file_busy:
            return "está en uso";
        case std::errc::is_a_directory:
            return "es una carpeta";
        case std::errc::not_a_directory:
            return "una parte de la ruta no es una carpeta";
        case std::errc::file_exists:
            return "ya existe";
        case std::errc::filename_too_long:
            return "el nombre es demasiado largo";
        case std::errc::too_many_files_open:
            return "hay demasiados archivos abiertos";
        case std::errc::io_error:
            return "error de lectura o escritura en el disco";
        case std::errc::directory_not_empty:
            return "la carpeta no está vacía";
        case std::errc::file_too_large:
            return "el archivo es demasiado grande";
        case std::errc::cross_device_link:
            return "está en otro disco";
        case std::errc::no_such_device:
        case std::errc::no_such_device_or_address:
            return "el disco no está disponible";
        case std::errc::invalid_argument:
            return "el nombre no es válido";
        case std::errc::resource_unavailable_try_again:
            return "no está disponible en este momento";
        default:
            break;
        }
    }
    // The number shown is the original code's value, not the generic condition's: an unlisted code
    // 5 gives "el sistema no lo ha permitido (error 5)".
    return "el sistema no lo ha permitido (error " + std::to_string(error.value()) + ")";
}

} // namespace velmora::messages
