/*
 * Turns the arguments into a ProgramOptions in two stages: a loop takes them one by one from left
 * to right, then a run of checks refuses combinations that do not go together. The checks wait for
 * the end of the loop because a command may stand after the options and files it governs. The
 * first problem ends the parse with false and a German message; what was stored up to then stays
 * in the options. The help text is a separate constant, to be kept in step with the loop by hand.
 */
#include "program/options.h"

#include <cstring>

namespace vp {

bool parseOptions(int argc, char** argv, ProgramOptions& o, std::string& error) {
    using Command = ProgramOptions::Command;
    bool commandSeen = false;
    // --sheet and --forget fill o.name too, so a filled name does not show that --name itself was
    // given; the check after the loop needs that.
    bool nameFlag = false;
    // Refuses a second command even when it repeats the first: "--report --report" fails at the
    // second, and o.command keeps the first.
    auto setCommand = [&](Command c, const char* flag) {
        if (commandSeen) {
            error = std::string("Nur ein Befehl auf einmal: ") + flag;
            return false;
        }
        commandSeen = true;
        o.command = c;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Takes the next argument whatever it looks like, even with a leading dash, and moves i
        // past it so that the loop does not read the value again as an option or a file.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(a) + " braucht einen Wert";
                return false;
            }
            into = argv[++i];
            return true;
        };
        // A child has a name: an empty one would match no line.
        auto name = [&] {
            if (!value(o.name)) return false;
            if (o.name.empty()) error = std::string(a) + " braucht den Namen eines Kindes";
            return !o.name.empty();
        };
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            if (!setCommand(Command::Help, a)) return false;
        } else if (std::strcmp(a, "--version") == 0) {
            if (!setCommand(Command::Version, a)) return false;
        } else if (std::strcmp(a, "--data-folder") == 0) {
            if (!value(o.dataFolder)) return false;
        } else if (std::strcmp(a, "--defaults") == 0) {
            if (!value(o.defaults)) return false;
        } else if (std::strcmp(a, "--report") == 0) {
            if (!setCommand(Command::Report, a)) return false;
        } else if (std::strcmp(a, "--sheet") == 0) {
            // The command comes first, so after an earlier command the message is about the second
            // command and not about a missing name.
            if (!setCommand(Command::Sheet, a) || !name()) return false;
        } else if (std::strcmp(a, "--import") == 0) {
            if (!setCommand(Command::Import, a)) return false;
        } else if (std::strcmp(a, "--forget") == 0) {
            if (!setCommand(Command::Forget, a) || !name()) return false;
        } else if (std::strcmp(a, "--name") == 0) {
            nameFlag = true;
            if (!name()) return false;
        } else if (std::strcmp(a, "--short") == 0) {
            o.shortReport = true;
        } else if (std::strcmp(a, "--yes") == 0) {
            o.yes = true;
        } else if (std::strcmp(a, "--keyboard") == 0) {
            o.keyboard = true;
        } else if (std::strcmp(a, "--speak") == 0) {
            o.speak = true;
        } else if (std::strcmp(a, "--practice") == 0) {
            o.practice = true;
        } else if (std::strcmp(a, "--history") == 0) {
            std::string v;
            if (!value(v)) return false;
            // Checked before the command is set, so a wrong word leaves o.command alone.
            if (v != "on" && v != "off") {
                error = "--history nimmt on oder off, nicht: " + v;
                return false;
            }
            if (!setCommand(v == "on" ? Command::HistoryOn : Command::HistoryOff, a)) return false;
        } else if (a[0] == '-') {
            // The known options have all been compared by now. A file whose name starts with a
            // dash has to be given with a path, such as ./-a.html, to get past this branch.
            error = std::string("Unbekannte Option: ") + a;
            return false;
        } else {
            o.files.push_back(a);
        }
    }
    const bool takesFiles = o.command == Command::Report || o.command == Command::Sheet || o.command == Command::Import;
    // Play takes no files, so a bare word without a command is refused instead of starting the
    // game.
    if (!o.files.empty() && !takesFiles) {
        error = "Unerwartetes Argument: " + o.files.front();
        return false;
    }
    // --import may name many files, but these two write a single one; for "--report a.html b.html"
    // the message names b.html.
    if ((o.command == Command::Report || o.command == Command::Sheet) && o.files.size() > 1) {
        error = "Nur eine Ausgabedatei: " + o.files[1];
        return false;
    }
    if (o.command == Command::Import && o.files.empty()) {
        error = "--import braucht mindestens eine Datei";
        return false;
    }
    // Help and Version are left out, so "--help --speak" passes while "--report --speak" is
    // refused below.
    const bool historyCommand =
        o.command != Command::Play && o.command != Command::Help && o.command != Command::Version;
    // The message names one option, the first one set in this fixed order: "--report --practice
    // --keyboard" complains about --keyboard.
    const char* gameOnly = o.keyboard ? "--keyboard" : o.speak ? "--speak" : o.practice ? "--practice" : nullptr;
    if (gameOnly && historyCommand) {
        error = std::string(gameOnly) + " gilt nur für das Spiel, nicht für die Befehle zum Verlauf";
        return false;
    }
    if (nameFlag && o.command != Command::Report) {
        error = "--name gilt nur mit --report";
        return false;
    }
    if (o.shortReport && o.command != Command::Report) {
        error = "--short gilt nur mit --report";
        return false;
    }
    return true;
}

std::string helpText() {
    // The pieces join into one literal, so each line needs its own line end. The XDG_DATA_HOME
    // expression is printed as it stands; nothing here expands it.
    return "Aufruf: virezi-ploxter [OPTIONEN]\n"
           "\n"
           "Ohne Befehl startet das Spiel im aktuellen Ordner (oder in --data-folder).\n"
           "\n"
           "  --data-folder ORDNER   Ordner der Spieldateien; wird angelegt, wenn er fehlt\n"
           "  --defaults ORDNER      von hier werden fehlende Dateien kopiert; ohne\n"
           "                         --data-folder in den eigenen Ordner des Benutzers,\n"
           "                         ${XDG_DATA_HOME:-~/.local/share}/virezi-ploxter\n"
           "  --keyboard             ohne Maus: Tab und Umschalt+Tab führen den Zeiger von\n"
           "                         Feld zu Feld, die Leertaste klickt\n"
           "  --speak                Vorlesen: das Spiel sagt, was es zeigt und fragt\n"
           "                         (über speech-dispatcher, deutsch)\n"
           "  --practice             Übungsrunden: jedes Spiel fragt die Aufgaben, die ein\n"
           "                         Kind falsch hatte und noch nicht gelernt hat\n"
           "  --report [--name NAME] [--short] [DATEI.html] [--yes]\n"
           "                         Bericht über den Verlauf schreiben; --short: nur\n"
           "                         eine Seite je Kind\n"
           "  --sheet NAME [DATEI.html] [--yes]\n"
           "                         Übungsblatt mit den Fehlern eines Kindes schreiben;\n"
           "                         eine andere Datei als ein früherer Bericht wird nur\n"
           "                         nach einem Ja (oder mit --yes) ersetzt\n"
           "  --import DATEI...      Verläufe anderer Geräte hinzufügen; was schon da ist,\n"
           "                         zählt nur einmal\n"
           "  --forget NAME [--yes]  alle Zeilen eines Kindes löschen (--yes: ohne Rückfrage)\n"
           "  --history on|off       den Verlauf ein- oder ausschalten\n"

           "  --help                 diese Hilfe\n"
           "  --version              Version zeigen\n"
           "\n"
           "Der Verlauf, verlauf.csv im Ordner der Spieldateien, hält jede Aufgabe jedes\n"
           "mit \"Alles OK\" beendeten Spiels; ausgeschaltet ist er, solange dort\n"
           "verlauf.aus liegt.\n";
}

}  // namespace vp
