// SPDX-License-Identifier: MIT
// The search for the form's facts in a front end's sources: what a front
// end could write to restate a caption or a rectangle, in each kind of
// file, against texts that only name or use them.
#include "FrontEndCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eolica {
namespace {

struct FactCase {
    const char* fileName;
    std::string text;
    std::vector<std::string> found;  // what, in line order
};

TEST(FindFormFacts, FindsTheCaptionsAndRectanglesAFrontEndRestates) {
    const FactCase cases[] = {
        // Captions as whole strings and element texts, any escape of "à".
        {"Unit1.cpp", "label->setText(QStringLiteral(\"potenza(kw)\"));", {"caption of Label2"}},
        {"Unit1.cpp", "SetWindowTextW(h, L\"velocit\\u00E0(km/h)\");", {"caption of Label1"}},
        {"Unit1.cpp", "const char* k = \"velocit\\xE0(km/h)\";", {"caption of Label1"}},
        {"index.html", "<label for=\"Edit1\">velocit&agrave;(km/h)</label>", {"caption of Label1"}},
        {"index.html", "<label>velocità(km/h)</label>", {"caption of Label1"}},
        {"index.html", "<h1>\n  calcolo energia eolica\n</h1>", {"caption of the window"}},
        {"app.js", "button.textContent = 'calcola';", {"caption of Button1"}},
        {"app.js", "const c = `energia 1 giorno(kwh) `;", {"caption of Label3"}},
        {"manifest.webmanifest", "{\"name\": \"calcolo energia eolica\"}", {"caption of the window"}},
        {"index.html", "<div class=\"caption\">Warning</div>", {"caption of the warning boxes"}},
        {"index.html", "<div class=\"caption\"> eolica </div>", {"caption of the error box"}},
        {"main.cpp", "MessageBoxA(nullptr, e.what(), \"eolica\", MB_OK);", {}},
        {"Unit1.ui", "<string>energia 1 anno(kwh)</string>", {"caption of Label4"}},
        // Rectangles: two numbers of one next to each other, either order.
        {"style.css", "#Label1 { --x: 88; --y: 8; --w: 68; }", {"rectangle of Label1 (88, 8)"}},
        {"style.css", "#Edit1 {\n  top: 24px;\n  left: 88px;\n}", {"rectangle of Edit1 (24, 88)"}},
        {"Unit1.ui", "<rect>\n <x>8</x>\n <y>40</y>\n <width>75</width>\n <height>25</height>\n</rect>",
         {"rectangle of Button1 (8, 40)", "rectangle of Button1 (75, 25)"}},
        {"Unit1.cpp", "MoveWindow(edit, 184, 72, 65, 21, TRUE);",
         {"rectangle of Edit4 (184, 72)", "rectangle of Edit1 (65, 21)", "rectangle of Edit2 (65, 21)",
          "rectangle of Edit3 (65, 21)", "rectangle of Edit4 (65, 21)"}},
        {"Unit1.h", "static constexpr QPoint kDesignPosition{326, 212};", {"position of the window (326, 212)"}},
        {"Unit1.cpp", "resize(300,\n132);", {"client size of the window (300, 132)"}},
        // Comments, names, other numbers and longer texts are not facts.
        {"Unit1.cpp", "// press \"calcola\": Edit2 \"0.50\"\n/* at 88, 24 */", {}},
        {"app.js", "/* \"calcola\" */ const box = byId(\"Warning\");", {}},
        {"index.html", "<!-- <label>calcola</label> at 88, 24 -->", {}},
        {"CMakeLists.txt", "# \"calcola\" 88 24\nset(x \"Eolica_Calcola.Tests\")", {}},
        {"index.html", "<p>calcolo energia eolica di un generatore</p>", {}},
        {"Unit1.cpp", "const double a = 88.24; int b = 0x88, c = 24; Edit88(24);", {}},
        {"Unit1.cpp", "f(88, /* forty characters of a gap, and more than forty */ 24);", {}},
        {"app.js", "const s = \"calcolare\";", {}},
        // The press's vocabulary: outcome words and column names standing
        // alone in strings or CSV text, messages anywhere in a string.
        {"calculator.js", "const OUTCOMES = [\"computed\", \"empty\", 'malformed', `overflow`];",
         {"outcome word \"empty\"", "outcome word \"malformed\"", "outcome word \"overflow\""}},
        {"PlainFilter.cpp", "std::fputs(\",,,,empty,Inserire la velocit\\xE0 del vento in km/h\\n\", out);",
         {"outcome word \"empty\"", "message of the outcome empty"}},
        {"app.js", "report(\"Floating point overflow\", \"en\");", {"message of the outcome overflow"}},
        {"Module.cpp", "w = \"Inserire in modo corretto la velocit\\u00e0 del vento in km/h\";",
         {"message of the outcome malformed"}},
        {"FastFilter.cpp", "memcpy(at, \",ok,\\n\", 5);", {"outcome word \"ok\""}},
        {"__init__.py", "COLUMNS = (\"power_kw\", 'status')", {"column name \"power_kw\"", "column name \"status\""}},
        {"SpeedRow.h", "k = \"speed_kmh,energy_year_text\\n\";",
         {"column name \"speed_kmh\"", "column name \"energy_year_text\""}},
        {"index.html", "<td>energy_day_kwh</td><p>ok</p>",
         {"outcome word \"ok\"", "column name \"energy_day_kwh\""}},
        // Names and longer words, attributes of markup and comments are not.
        {"index.html", "<button value=\"ok\" class=\"message\">OK</button>", {}},
        {"app.js", "q(\".message\"); const t = \"okay\", u = \"statuses\"; x.status = 1; // \"ok\"", {}},
        {"__init__.py", "power_kw = 1  # \"power_kw\", \"Floating point overflow\"", {}},
        {"__init__.py", "def f():\n    \"\"\"The \"status\" column: \"ok\".\"\"\"\n    return '''\"ok\"'''", {}},
        {"__init__.py", "\"\"\"Module.\"\"\"\nS = (\"ok\",)", {"outcome word \"ok\""}},
        // A module's own names in __all__ are the calls', named after their
        // columns; the same names anywhere else, or a list that only looks
        // like __all__, are columns.
        {"__init__.py", "__all__ = [\n    \"power_kw\", \"status\",\n]\nC = (\"power_kw\",)",
         {"column name \"power_kw\""}},
        {"__init__.pyi", "__all__: list[str] = [\"energy_day_kwh\"]\n__all__ += (\"message\",)", {}},
        {"__init__.py", "not__all__ = [\"power_kw\"]\nx = __all__ + [\"status\"]\n__all__\nS = [\"ok\"]",
         {"column name \"power_kw\"", "column name \"status\"", "outcome word \"ok\""}},
        {"Unit1.cpp", "/* \"Inserire la velocit\\xE0 del vento in km/h\" */ Outcome::kOverflow;", {}},
    };
    for (const FactCase& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + ": " + c.text);
        std::vector<std::string> found;
        for (const FormFactFound& fact : FindFormFacts(c.fileName, c.text)) found.push_back(fact.what);
        EXPECT_EQ(found, c.found);
    }
}

TEST(FindFormFacts, GivesTheLineOfEachFact) {
    const std::vector<FormFactFound> found =
        FindFormFacts("index.html", "<main>\n<button>calcola</button>\n\n<i style=\"left:8px;top:40px\"></i>");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].what, "caption of Button1");
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[1].what, "rectangle of Button1 (8, 40)");
}

}  // namespace
}  // namespace eolica
