/*
 * Each column name is held in one inline QString that every file including this header shares as a
 * single object. The per-table namespaces contain only using-declarations, so DbColumns::Masks::ID
 * and DbColumns::Location::ID are the same constant, and a name used by several tables is spelled
 * once. Routes is an alias of Workshop and has no list of its own. Names that differ only in case
 * (DATA/Data, DATE/Date, NAME/Name, TYPE/Type) are separate constants, and each table's namespace
 * takes the one it uses.
 */
#pragma once

#include <QString>

// Column names of the tables of DbSchema, written once. Each name is a constant of
// DbColumns; a namespace per table lists the columns that table has, so that code names
// a column through its table (DbColumns::Measurements::HEADER). The names keep the case
// the files store them in ("Name" in Measurements, "NAME" elsewhere).
namespace DbColumns {

// ALARM is a SmallInt column of Location and Measurements in DbSchema. Of the three tree tables,
// only Location gets it, together with TACHO.
inline const QString ALARM = QStringLiteral("ALARM");
// BEAR11 to BEAR32 and N11 to N32 are the Float columns of WMBSETUP alone. DbSchema lists each N
// column just before the BEAR column with the same digits.
inline const QString BEAR11 = QStringLiteral("BEAR11");
inline const QString BEAR12 = QStringLiteral("BEAR12");
inline const QString BEAR21 = QStringLiteral("BEAR21");
inline const QString BEAR22 = QStringLiteral("BEAR22");
inline const QString BEAR31 = QStringLiteral("BEAR31");
inline const QString BEAR32 = QStringLiteral("BEAR32");
// The text matches the constant's name letter for letter. Measurements declares this column as a
// Boolean.
inline const QString COMPESSED = QStringLiteral("COMPESSED");
// CREATION_DATE and MODIFICATION_DATE are DateTime in every table that has them. Measurements also
// puts CREATION_DATE last in both of its named indexes.
inline const QString CREATION_DATE = QStringLiteral("CREATION_DATE");
// DATA is a Blob in Measurements, Pictures (where it is required) and Attributes. Masks uses the
// mixed-case Data below instead.
inline const QString DATA = QStringLiteral("DATA");
inline const QString Data = QStringLiteral("Data");
inline const QString DataSubType = QStringLiteral("DataSubType");
inline const QString DataType = QStringLiteral("DataType");
inline const QString DATA_REMARK = QStringLiteral("DATA_REMARK");
// DATE is DateTime in InfoLevel but Date in ElVozWorkOut. Masks has its own mixed-case Date, typed
// DateTime.
inline const QString DATE = QStringLiteral("DATE");
inline const QString Date = QStringLiteral("Date");
// DBC1 to DBC3 and DBM1 to DBM3 are Float columns shared by InfoLevel and InfoLevelTypes. The
// RECOMMEND variants exist only in InfoLevelTypes, as Memo columns.
inline const QString DBC1 = QStringLiteral("DBC1");
inline const QString DBC2 = QStringLiteral("DBC2");
inline const QString DBC3 = QStringLiteral("DBC3");
inline const QString DBCRECOMMEND1 = QStringLiteral("DBCRECOMMEND1");
inline const QString DBCRECOMMEND2 = QStringLiteral("DBCRECOMMEND2");
inline const QString DBCRECOMMEND3 = QStringLiteral("DBCRECOMMEND3");
inline const QString DBCRECOMMEND4 = QStringLiteral("DBCRECOMMEND4");
inline const QString DBM1 = QStringLiteral("DBM1");
inline const QString DBM2 = QStringLiteral("DBM2");
inline const QString DBM3 = QStringLiteral("DBM3");
inline const QString DBMRECOMMEND1 = QStringLiteral("DBMRECOMMEND1");
inline const QString DBMRECOMMEND2 = QStringLiteral("DBMRECOMMEND2");
inline const QString DBMRECOMMEND3 = QStringLiteral("DBMRECOMMEND3");
inline const QString DBMRECOMMEND4 = QStringLiteral("DBMRECOMMEND4");
// The lowercase db_ names and device_id belong to Config alone. createDatabase fills Config's
// first row with device_id "0", db_ver set to the version, db_crc 0, and db_type and db_state 1.
inline const QString db_crc = QStringLiteral("db_crc");
inline const QString db_state = QStringLiteral("db_state");
inline const QString db_type = QStringLiteral("db_type");
inline const QString db_ver = QStringLiteral("db_ver");
// DData is the one Blob column of InfoLevelTypes.
inline const QString DData = QStringLiteral("DData");
inline const QString device_id = QStringLiteral("device_id");
// EX, EY, SX and SY are required Integer columns of PictureLinks, whose index runs over PID, PTYPE
// and ID.
inline const QString EX = QStringLiteral("EX");
inline const QString EY = QStringLiteral("EY");
// HEADER is the Blob column that closes Measurements, after IS_TEMPLATE.
inline const QString HEADER = QStringLiteral("HEADER");
// ID is absent only from MaskLinks, ReportsData and Config. It is a plain Integer in PictureLinks,
// DeletedNodes, Attributes, InfoLevel, InfoLevelTypes and ElVozWorkOut, and AutoInc in the other
// tables.
inline const QString ID = QStringLiteral("ID");
// ISFOLDER is the last column, a Boolean, of Factory and the three tree tables.
inline const QString ISFOLDER = QStringLiteral("ISFOLDER");
inline const QString IS_TEMPLATE = QStringLiteral("IS_TEMPLATE");
// LinesCount, MaxFrq, MinFrq, DataType, DataSubType and the mixed-case Type are columns of Masks
// only.
inline const QString LinesCount = QStringLiteral("LinesCount");
inline const QString LTYPE = QStringLiteral("LTYPE");
inline const QString MaxFrq = QStringLiteral("MaxFrq");
inline const QString MID = QStringLiteral("MID");
inline const QString MinFrq = QStringLiteral("MinFrq");
inline const QString MODIFICATION_DATE = QStringLiteral("MODIFICATION_DATE");
inline const QString N11 = QStringLiteral("N11");
inline const QString N12 = QStringLiteral("N12");
inline const QString N21 = QStringLiteral("N21");
inline const QString N22 = QStringLiteral("N22");
inline const QString N31 = QStringLiteral("N31");
inline const QString N32 = QStringLiteral("N32");
// NAME is a required String in Factory, the tree tables, Pictures and WMBSETUP, with sizes from 11
// to 250 characters.
inline const QString NAME = QStringLiteral("NAME");
// Name is the mixed-case column of Masks, InfoLevel and InfoLevelTypes. Measurements has it only
// from version 3.2 on.
inline const QString Name = QStringLiteral("Name");
// NODE_DATA, NODE_ID, NODE_TYPE and REP_ID make up the whole of ReportsData.
inline const QString NODE_DATA = QStringLiteral("NODE_DATA");
inline const QString NODE_ID = QStringLiteral("NODE_ID");
inline const QString NODE_TYPE = QStringLiteral("NODE_TYPE");
// PID is required in every table that has it, except InfoLevel, where it is a plain Integer.
inline const QString PID = QStringLiteral("PID");
inline const QString POINTS_TO_ROUND = QStringLiteral("POINTS_TO_ROUND");
// PTYPE is a required SmallInt of PictureLinks and Alarms. It is the second column of both tables'
// indexes.
inline const QString PTYPE = QStringLiteral("PTYPE");
inline const QString RECTYPE = QStringLiteral("RECTYPE");
inline const QString REMARK = QStringLiteral("REMARK");
inline const QString REP_ID = QStringLiteral("REP_ID");
inline const QString SX = QStringLiteral("SX");
inline const QString SY = QStringLiteral("SY");
inline const QString TACHO = QStringLiteral("TACHO");
// TYPE is a SmallInt in Measurements and an Integer in DeletedNodes and InfoLevel. Masks has the
// mixed-case Type instead.
inline const QString TYPE = QStringLiteral("TYPE");
inline const QString Type = QStringLiteral("Type");
// UPPERPATH, a String of 200 characters, is a column of Factory only.
inline const QString UPPERPATH = QStringLiteral("UPPERPATH");
inline const QString VERID = QStringLiteral("VERID");
inline const QString WorkOut = QStringLiteral("WorkOut");
// X and Y are the optional Integer columns of Alarms.
inline const QString X = QStringLiteral("X");
inline const QString Y = QStringLiteral("Y");
// ZOOMED is the Boolean column of PictureLinks.
inline const QString ZOOMED = QStringLiteral("ZOOMED");

namespace Factory {
using DbColumns::CREATION_DATE;
using DbColumns::ID;
using DbColumns::ISFOLDER;
using DbColumns::MODIFICATION_DATE;
using DbColumns::NAME;
using DbColumns::REMARK;
using DbColumns::UPPERPATH;
} // namespace Factory

namespace Workshop {
using DbColumns::CREATION_DATE;
using DbColumns::ID;
using DbColumns::ISFOLDER;
using DbColumns::MODIFICATION_DATE;
using DbColumns::NAME;
using DbColumns::PID;
using DbColumns::REMARK;
} // namespace Workshop

// Routes has the shape of Workshop.
namespace Routes = Workshop;

namespace Location {
using DbColumns::ALARM;
using DbColumns::CREATION_DATE;
using DbColumns::ID;
using DbColumns::ISFOLDER;
using DbColumns::MODIFICATION_DATE;
using DbColumns::NAME;
using DbColumns::PID;
using DbColumns::REMARK;
using DbColumns::TACHO;
} // namespace Location

namespace Measurements {
using DbColumns::ALARM;
using DbColumns::COMPESSED;
using DbColumns::CREATION_DATE;
using DbColumns::DATA;
using DbColumns::DATA_REMARK;
using DbColumns::HEADER;
using DbColumns::ID;
using DbColumns::IS_TEMPLATE;
using DbColumns::MODIFICATION_DATE;
using DbColumns::Name;
using DbColumns::PID;
using DbColumns::REMARK;
using DbColumns::TYPE;
} // namespace Measurements

namespace Masks {
using DbColumns::Data;
using DbColumns::DataSubType;
using DbColumns::DataType;
using DbColumns::Date;
using DbColumns::ID;
using DbColumns::LinesCount;
using DbColumns::MaxFrq;
using DbColumns::MinFrq;
using DbColumns::Name;
using DbColumns::Type;
} // namespace Masks

namespace MaskLinks {
using DbColumns::MID;
using DbColumns::PID;
} // namespace MaskLinks

namespace Pictures {
using DbColumns::DATA;
using DbColumns::ID;
using DbColumns::NAME;
using DbColumns::REMARK;
} // namespace Pictures

namespace PictureLinks {
using DbColumns::EX;
using DbColumns::EY;
using DbColumns::ID;
using DbColumns::PID;
using DbColumns::PTYPE;
using DbColumns::REMARK;
using DbColumns::SX;
using DbColumns::SY;
using DbColumns::ZOOMED;
} // namespace PictureLinks

namespace Alarms {
using DbColumns::ID;
using DbColumns::PID;
using DbColumns::PTYPE;
using DbColumns::REMARK;
using DbColumns::X;
using DbColumns::Y;
} // namespace Alarms

namespace ReportsData {
using DbColumns::NODE_DATA;
using DbColumns::NODE_ID;
using DbColumns::NODE_TYPE;
using DbColumns::REP_ID;
} // namespace ReportsData

namespace DeletedNodes {
using DbColumns::ID;
using DbColumns::TYPE;
} // namespace DeletedNodes

namespace Attributes {
using DbColumns::DATA;
using DbColumns::ID;
using DbColumns::RECTYPE;
using DbColumns::VERID;
} // namespace Attributes

namespace InfoLevel {
using DbColumns::DATE;
using DbColumns::DBC1;
using DbColumns::DBC2;
using DbColumns::DBC3;
using DbColumns::DBM1;
using DbColumns::DBM2;
using DbColumns::DBM3;
using DbColumns::ID;
using DbColumns::Name;
using DbColumns::PID;
using DbColumns::POINTS_TO_ROUND;
using DbColumns::TYPE;
} // namespace InfoLevel

namespace InfoLevelTypes {
using DbColumns::DBC1;
using DbColumns::DBC2;
using DbColumns::DBC3;
using DbColumns::DBCRECOMMEND1;
using DbColumns::DBCRECOMMEND2;
using DbColumns::DBCRECOMMEND3;
using DbColumns::DBCRECOMMEND4;
using DbColumns::DBM1;
using DbColumns::DBM2;
using DbColumns::DBM3;
using DbColumns::DBMRECOMMEND1;
using DbColumns::DBMRECOMMEND2;
using DbColumns::DBMRECOMMEND3;
using DbColumns::DBMRECOMMEND4;
using DbColumns::DData;
using DbColumns::ID;
using DbColumns::LTYPE;
using DbColumns::Name;
} // namespace InfoLevelTypes

namespace WMBSETUP {
using DbColumns::BEAR11;
using DbColumns::BEAR12;
using DbColumns::BEAR21;
using DbColumns::BEAR22;
using DbColumns::BEAR31;
using DbColumns::BEAR32;
using DbColumns::ID;
using DbColumns::N11;
using DbColumns::N12;
using DbColumns::N21;
using DbColumns::N22;
using DbColumns::N31;
using DbColumns::N32;
using DbColumns::NAME;
} // namespace WMBSETUP

namespace ElVozWorkOut {
using DbColumns::DATE;
using DbColumns::ID;
using DbColumns::WorkOut;
} // namespace ElVozWorkOut

namespace Config {
using DbColumns::db_crc;
using DbColumns::db_state;
using DbColumns::db_type;
using DbColumns::db_ver;
using DbColumns::device_id;
} // namespace Config

} // namespace DbColumns
