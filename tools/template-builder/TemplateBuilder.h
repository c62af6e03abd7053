#pragma once

#include "ReferenceData.h"

#include <QByteArray>
#include <QString>

// Builds a template database: the empty tables of the current version with the reference
// rows of one language, packed into a .z archive.
namespace TemplateBuilder {

// Creates the database in folder (which must be empty or missing).
void buildDatabase(const QString &folder, ReferenceData::Language language);
// Builds the database in a scratch folder and writes it as archive (replacing it).
void buildArchive(const QString &archive, ReferenceData::Language language);

} // namespace TemplateBuilder
