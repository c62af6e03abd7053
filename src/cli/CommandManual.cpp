// What the manual page and `orvanta-cli help COMMAND` say of each command beyond its usage
// line and summary: a description and one example. Both are printed from this one table, so
// that the help and the page cannot drift apart (a test checks that every command has its
// entry and every entry its command).
#include "cli/CommandManual.h"

#include "db/tree/AttributeList.h"

#include <QHash>

namespace {

// One row of the manual table, kept as plain C strings so the whole table is constant data;
// lookups convert the texts to QString on each call.
struct Entry {
    // The command's full name, compared exactly with the name passed to commandManual; a two-word
    // command keeps its blank, as in "archive list".
    const char *name;
    // Printed as written, then possibly extended at lookup by a registered addition and, for
    // "attr", by the list of attribute kinds.
    const char *description;
    // One complete command line, printed as it stands.
    const char *example;
};

// Extra description text per command name, supplied as functions registered by
// CommandManualAddition objects. It is a function-local static, so registration objects in other
// files find it built whatever the order of static initialisation. The functions are called at
// each lookup, so their text reflects the state at that time, not at registration.
QHash<QString, QString (*)()> &additions()
{
    static QHash<QString, QString (*)()> table;
    return table;
}

// The rows are in alphabetical order of name, and commandManualNames returns them in that order;
// commandManual searches them linearly. A new command needs a row here under its exact registered
// name, including the blank of a two-word name.
const Entry kEntries[] = {
    {"alarms",
     "List every non-template spectrum whose excess over its point's masks or whose severity zone (the "
     "velocity RMS over 10-1000 Hz against the limits of its point's machine class) puts it in alarm state "
     "2 or 3, with its path, date, state, the parameter and excess in percent of the mask, the machine "
     "class, velocity RMS and zone: of the whole database, or of the subtrees of --id; with --latest only the latest "
     "spectrum of each kind of a point (the one the point's state "
     "follows). --format pdf writes the exception report into the file of --out. --update stores the "
     "alarm state of every measurement and point (a database written before states were stored on "
     "arrival), showing its progress on stderr, and prints how many changed.",
     "orvanta-cli alarms --db ~/plant --latest --format pdf --out exceptions.pdf"},
    {"archive create", "Create a .z archive (or add files to an existing one).",
     "orvanta-cli archive create ~/plant.z ~/plant/*.DAT --level maximum"},
    {"archive extract", "Extract every entry of a .z archive into a folder.",
     "orvanta-cli archive extract ~/Backups/plant.z /tmp/plant"},
    {"archive list", "List the entries of a .z archive.", "orvanta-cli archive list ~/Backups/plant.z"},
    {"archive test", "Check the CRC-32 of every entry of a .z archive.", "orvanta-cli archive test ~/Backups/plant.z"},
    {"attr", "Show or change a node's attributes.",
     "orvanta-cli attr --db ~/plant \"North plant/Pump house\" --set Machine=\"Motor 75 kW\""},
    {"backup now",
     "Back up the working database, or the database --db names, into a folder (manual backup). Fails, "
     "writing no archive, when the data folder is missing or holds no database. A server database (--db URI) "
     "is copied into a temporary folder named like its schema first (as db pull does) and archived from there, "
     "in the same archive format as a folder.",
     "orvanta-cli backup now --to /media/backup --db 'postgresql://orvanta@plant-db/vibration?schema=north'"},
    {"backup run", "Run the backup plans of the settings file, as at start-up.", "orvanta-cli backup run"},
    {"bearings export",
     "Write every bearing (linear mask) as a CSV table that bearings import reads back: the name as "
     "designation, the geometry where it is complete and the defect multiples of the first four lines. "
     "Without --out the table goes to standard output.",
     "orvanta-cli bearings export --db ~/plant --out bearings.csv"},
    {"bearings import",
     "Add the bearings of a maker's table as linear masks named \"designation maker\". The first line "
     "names the columns: designation, maker and either z, ball_diameter, pitch_diameter, contact_angle "
     "(degrees), bore, outer_diameter, or bpfo, bpfi, bsf, ftf (multiples of the rotation frequency; bsf "
     "is the rolling element's spin). Commas, semicolons or tabs separate the fields; with semicolons or "
     "tabs a decimal comma is read too. Every refused row is named on standard error with its line and "
     "the reason (text in a number field, zero or negative geometry, a pitch diameter outside bore and "
     "outer diameter, a repeated designation); then nothing is imported and the exit status is 1, unless "
     "--skip-refused imports the other rows. --check only reports. A bearing whose name is already in the "
     "database is skipped and the stored one kept. The rows are written in one transaction: all or none.",
     "orvanta-cli bearings import --db ~/plant --skip-refused skf.csv"},
    {"bearings list",
     "List the bearings with their ID, name, number of lines and the defect multiples BPFO, BPFI, BSF "
     "and FTF of their first four lines.",
     "orvanta-cli bearings list --db ~/plant --format csv"},
    {"db check",
     "Verify every table, optionally repairing (a folder). For a server database (URI: "
     "postgresql://USER@HOST/DATABASE?schema=NAME) say whether its schema holds an Orvanta database of this "
     "version with every table, field and index; nothing is written.",
     "orvanta-cli db check --db ~/plant --repair"},
    {"db create",
     "Create an empty database from the template: in a folder, or in an empty (or new) schema of a database "
     "server given by its URI (postgresql://USER@HOST/DATABASE?schema=NAME; the password comes from ~/.pgpass, "
     "never from the URI), holding the same reference rows as a new folder.",
     "orvanta-cli db create --db 'postgresql://orvanta@plant-db/vibration?schema=north'"},
    {"db pack", "Pack (optimise) every table.", "orvanta-cli db pack --db ~/plant"},
    {"db pull",
     "Copy the database of a server schema (URI: postgresql://USER@HOST/DATABASE?schema=NAME) into a new or "
     "empty folder, every row with its key, memo and blob, and the next keys; the copy is built beside the folder, "
     "compared row by row with the server and only then renamed into place. The folder then works with every "
     "folder tool (backups, transfer, instrument exchange). Progress goes to the error stream.",
     "orvanta-cli db pull 'postgresql://orvanta@plant-db/vibration?schema=north' ~/north-copy"},
    {"db push",
     "Copy a database folder of the current version into an empty or new schema of a database server, every row "
     "with its key, memo and blob, and the next keys; the copy is compared row by row with the folder before it is "
     "committed, all in one transaction, so a failure, a stop or a lost connection leaves the schema as it was. "
     "Progress goes to the error stream.",
     "orvanta-cli db push ~/plant 'postgresql://orvanta@plant-db/vibration?schema=north'"},
    {"db remove-deleted", "Remove every deleted node of a database for good.",
     "orvanta-cli db remove-deleted --db ~/plant --backup"},
    {"db upgrade", "Upgrade an older database.",
     "orvanta-cli db upgrade --db ~/old-plant --yes --backup ~/old-plant-copy"},
    {"db version", "Show the database version of a folder.", "orvanta-cli db version --db ~/plant"},
    {"demo", "Create a database with a small plant and measurements of every type.", "orvanta-cli demo --db ~/demo"},
    {"device autodetect", "Look for the serial analyser on ports 1-4 at every speed.", "orvanta-cli device autodetect"},
    {"device info", "Show the identity and memory figures of the attached instruments.",
     "orvanta-cli device info --drive /media/INSTRUMENT"},
    {"device list", "Probe the instruments the settings allow and list those found.",
     "orvanta-cli device list --port 1 --baud 115200"},
    {"device read",
     "Read the serial analyser's memory into an image file and/or a database. --into FOLDER is "
     "the earlier spelling of --db FOLDER.",
     "orvanta-cli device read --port 1 --db ~/plant --under \"North plant/Pump house\""},
    {"device write", "Write the given nodes (as if marked) with their templates to an instrument.",
     "orvanta-cli device write --db ~/plant \"North plant/Pump house/Daily route\" --to "
     "/media/INSTRUMENT --route-file update"},
    {"diagnose",
     "Print the defect levels of an FFT spectrum for every defect type: the level, the "
     "thresholds reached and the recommendation, from the point's bearing (linear mask) and "
     "tachometer value. Where a level cannot judge the spectrum the recommendation says why "
     "instead (the spectrum has no values, or the type's formula gives no number) and the "
     "level columns stay empty.",
     "orvanta-cli diagnose --db ~/plant --id 5"},
    {"export",
     "Write the measurements at and below the given nodes into .xlsx workbooks in DIR, one "
     "sheet per measurement in the layout of the program's export: name and path, the value "
     "table as the data panel shows it, the alignment summary where it applies, the property "
     "rows. With --per-point a workbook is started for each point (a point that comes back "
     "after another gets a workbook of its own); else one workbook holds them all. --decibel "
     "shows levels in decibels; --filter-db keeps the lines within X dB of the highest, of the "
     "given quantity or the measurement's own. --format csv also writes one .csv file per "
     "sheet. Workbooks of the same name in DIR are replaced. The files written are printed, "
     "one a line.",
     "orvanta-cli export --db ~/plant --id \"North plant\" --out ~/export --per-point"},
    {"import", "Import instrument files from a folder into a database.",
     "orvanta-cli import --db ~/plant --from /media/INSTRUMENT --on-conflict create"},
    {"import-buffer", "Import a memory image (buffer file) of the serial analyser.",
     "orvanta-cli import-buffer --db ~/plant --file memory.bin --new-firmware yes"},
    {"import-image", "Import a memory image file (same as import-buffer).",
     "orvanta-cli import-image --db ~/plant --file memory.bin --new-firmware no --factory "
     "\"North plant\""},
    {"info", "Show the folders, settings and templates in use.", "orvanta-cli info"},
    {"merge", "Merge a subtree of one database into another.",
     "orvanta-cli merge --db ~/plant --from ~/field \"North plant/Pump house\" \"North plant\""},
    {"node add", "Add a plant, workshop, route or point.",
     "orvanta-cli node add --db ~/plant \"North plant/Pump house/Daily route/Pump 2 bearing\""},
    {"node class",
     "Show the machine class of a plant, workshop, route or point for the severity zones of the "
     "general vibration-severity chart (I small machines ... IV large machines on soft foundations): "
     "its own, else the nearest ancestor's (\"from above\"). --set gives the node a class, none "
     "removes its own and stores the alarm states of the spectra below, which follow the class. The "
     "zone limits are those of the settings (Calculations page).",
     "orvanta-cli node class --db ~/plant \"North plant/Pump house\" --set II"},
    {"node copy", "Copy a subtree under another parent.",
     "orvanta-cli node copy --db ~/plant \"North plant/Pump house/Daily route\" \"Locomotive "
     "depot\" --numbered"},
    {"node delete", "Mark nodes deleted with their subtrees.",
     "orvanta-cli node delete --db ~/plant \"North plant/Pump house/Daily route/Fan 2 rotor\""},
    {"node merge", "Merge a subtree of another database into this one.",
     "orvanta-cli node merge --db ~/plant --from ~/field \"North plant/Pump house\" \"North "
     "plant\""},
    {"node move", "Move a node under another parent.",
     "orvanta-cli node move --db ~/plant \"North plant/Pump house/Daily route\" --to 1:2"},
    {"node purge", "Remove deleted nodes for good (below the given nodes, or everywhere).",
     "orvanta-cli node purge --db ~/plant \"North plant\" --backup"},
    {"node rename", "Rename a node (templates among measurements).",
     "orvanta-cli node rename --db ~/plant \"North plant/Pump house\" \"Pump station\""},
    {"node restore", "Restore deleted nodes with their marked ancestors (and subtrees).",
     "orvanta-cli node restore --db ~/plant --id 3:4 --subtree"},
    {"picture add",
     "Load plant layouts and drawings (GIF, JPEG, BMP, ICO, PNG, placeable WMF, EMF) into the "
     "database's pictures as they are; the format is recognised from the content and a file "
     "that is no picture is refused. The name is the file's base name unless --name gives one. "
     "Prints the ID and name of each picture stored; exits with 1 when any file was refused.",
     "orvanta-cli picture add --db ~/plant --name \"Pump house layout\" layout.png"},
    {"picture export",
     "Write a picture in its own format; the extension of FILE is replaced by the format's. "
     "Prints the name of the file written.",
     "orvanta-cli picture export --db ~/plant 1 ~/layout"},
    {"picture link",
     "Link picture ID to a node (a path or LEVEL:ID), keeping the link's comment when the node "
     "had a picture; with --marker, place the node's alarm marker at X,Y in the picture's "
     "pixels (negative values become 0) with TEXT as its hint.",
     "orvanta-cli picture link --db ~/plant \"North plant/Pump house/Daily route/Motor DE "
     "horizontal\" 1 --marker 120,80 --remark \"DE bearing\""},
    {"picture list", "List the pictures: ID, format, size in bytes, number of linked nodes and name.",
     "orvanta-cli picture list --db ~/plant"},
    {"picture unlink", "Remove a node's picture link and alarm marker; the picture stays in the database.",
     "orvanta-cli picture unlink --db ~/plant 3:1"},
    {"plot",
     "Draw a measurement's chart (spectrum, time function, 1/3 octave or APFC) with titles, "
     "units and axes into a PNG, BMP, SVG or PDF file, as the graph window shows it; the "
     "extension of FILE decides the format (none: PNG). --param chooses the parameter of an "
     "FFT spectrum, --decibel shows the levels in dB, --size sets the picture size in pixels "
     "(default 1000x600). Prints the name of the file written.",
     "orvanta-cli plot --db ~/plant --id 4 --out spectrum.svg --param V --size 1200x700"},
    {"report",
     "Write a report of the measurements at and below the given nodes as PDF (selectable text, "
     "vector charts), the same report the program previews and prints. KIND is fft, "
     "third-octave, apfc, balancing, slide-bearing, alignment, overall, chart, tree, "
     "catalogue, bearing (bearing state), defects (characteristic frequencies), freq (the "
     "summary of the report settings) or exceptions (the measurements in alarm state 2 or 3). Without --out the report "
     "is only laid out and its page "
     "count printed.",
     "orvanta-cli report fft --db ~/plant --id \"North plant/Pump house\" --average square "
     "--out fft.pdf"},
    {"restore",
     "Restore a backup archive into a database folder, or into an empty or new schema of a database server "
     "(--db URI): the archive is restored into a temporary folder, then copied as db push does.",
     "orvanta-cli restore ~/Backups/plant.z --db ~/plant --yes"},
    {"routes read", "Show the version, check word and templates of a routes.src.",
     "orvanta-cli routes read /media/INSTRUMENT/routes.src"},
    {"show", "Show a measurement's values, summary and properties as the data panel does.",
     "orvanta-cli show --db ~/plant --id 4 --values --format csv"},
    {"template set",
     "Change a template's measurement set-up and store it; the keys are those that template "
     "show lists for the template. Values are applied in the order given, with the dependent "
     "values of the Parameters page (a quantity picks its amplifier, freerun clears the "
     "delay).",
     "orvanta-cli template set --db ~/plant --id 16 window=hanning lines=800"},
    {"template show", "Show a template's measurement set-up as KEY=VALUE lines.",
     "orvanta-cli template show --db ~/plant --id 16"},
    {"transfer",
     "Copy the plant tree of the SOURCE database folder into DESTINATION with its masks, "
     "report settings, alarm markers and pictures, merging nodes by name: --replace (the "
     "default) writes over a node of the same name, --rename copies it as \"name_1\", "
     "\"name_2\"..., --merge keeps the node of the same name and adds the copied rows below it "
     "(measurements of the same name as \"name_1\"...). --masks used copies only the masks "
     "linked to copied points, none no masks (all by default); --existing-masks says what "
     "happens to a mask of the same name (replace by default, rename to \"name_1\", or keep "
     "the destination's); --no-mask-links copies masks without linking them; --without leaves "
     "out report settings, alarm markers or pictures. A picture is only used again when name "
     "and content agree; another of the same name is never written over. --levels limits the "
     "rows copied to those levels (their parents are merged or created). --deleted or "
     "--not-deleted limits the nodes taken to those marked deleted or not. An existing "
     "destination is backed up first and restored when the copy fails; an empty destination "
     "folder gets a new database (with --yes) in the --lang language.",
     "orvanta-cli transfer --from ~/field --db ~/plant --merge --masks used --without pictures"},
    {"tree",
     "Print the plant tree of a database folder. --filters applies the enabled filters of the "
     "folder's \"filters\" file, as the main window does.",
     "orvanta-cli tree --db ~/plant --ids --filters"},
    {"trend",
     "The trend of FFT spectra: each spectrum's overall level in the band (every line without "
     "--band) or its value at the frequency --at, in date order of the list given, the "
     "least-squares line and the date on which it reaches the upper limit (rising) or the "
     "lower limit (falling); limits 0 and 10 by default.",
     "orvanta-cli trend --db ~/plant --id 1 --id 2 --id 3 --id 4 --band 20:30 --lower 0 "
     "--upper 3"},
};

} // namespace

// Searches the table for an exact name. A match is built from the row's UTF-8 texts, then gets the
// registered addition appended after a blank, if there is one. For "attr" alone it then gets a
// sentence listing every attribute kind as "number name" pairs, from 1 through KindCount, joined
// by ", ". So an addition for "attr" stands before the kinds sentence.
std::optional<CommandManual> commandManual(const QString &name)
{
    for (const Entry &e : kEntries)
        if (name == QLatin1String(e.name)) {
            CommandManual m {QString::fromUtf8(e.description), QString::fromUtf8(e.example)};
            // The lookup goes through constFind and constEnd, which leave the shared hash
            // undetached.
            if (const auto addition = additions().constFind(name); addition != additions().constEnd())
                m.description += QLatin1Char(' ') + (*addition)();
            if (name == QLatin1String("attr")) {
                QStringList kinds;
                // Kinds are numbered from 1 through KindCount inclusive, so the list has KindCount
                // entries and none for 0.
                for (int k = 1; k <= AttributeList::KindCount; ++k)
                    kinds << QStringLiteral("%1 %2").arg(k).arg(AttributeList::kindName(k));
                m.description +=
                    QStringLiteral(" KIND is a kind's number or name: %1.").arg(kinds.join(QStringLiteral(", ")));
            }
            return m;
        }
    // Returned for any name without a row, including a name that has only a registered addition.
    return std::nullopt;
}

// QHash::insert replaces, so a second registration for the same name wins over the first; an
// addition whose name has no row in kEntries is never shown.
CommandManualAddition::CommandManualAddition(const QString &name, QString (*text)()) { additions().insert(name, text); }

// Names come from the manual table, not from the command registry, in the table's order, and are
// read as Latin-1.
QStringList commandManualNames()
{
    QStringList names;
    for (const Entry &e : kEntries)
        names << QString::fromLatin1(e.name);
    return names;
}
