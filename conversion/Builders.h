#pragma once

#include "conversion/ConversionContext.h"

namespace velmora {

// The table builders, each named for the rows it fills in context.tables and called in this
// order by the conversion run: later ones look up the codes earlier ones gave.
void fillAsignomtSubjects(ConversionContext& context);  // ASIGNOMT: the subjects, afresh
void fillAsignomtTasks(ConversionContext& context);     // ASIGNOMT: the tasks after them
void fillAsignomt2(ConversionContext& context);         // ASIGNOMT2: subjects by course
void fillProft(ConversionContext& context);             // PROFT: the teachers
void fillAulat(ConversionContext& context);             // AULAT: the rooms
void fillCursostAndGrupost(ConversionContext& context); // CURSOST and GRUPOST
void fillAsigt(ConversionContext& context);             // ASIGT: the assignments
void fillDiashorast(ConversionContext& context);        // DIASHORAST: the chosen frames' slots

} // namespace velmora
