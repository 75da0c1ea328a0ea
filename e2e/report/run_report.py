#!/usr/bin/python3
"""The report and the practice sheet as a parent prints them: written by
the real binary from a small class's history and from a year of one
child's, opened in headless Chromium and printed to PDF on A4
(Page.printToPDF); the page counts, the names, the pages' headings and the
answers are read back from the PDF's text (pdftotext), and every page is
drawn as a picture (pdftoppm) into BUILD/e2e/report/ to look at.  On a
phone's width the report's overview must fit without sideways scrolling,
in no text smaller than 11 px.

    run_report.py --build BUILD [--pictures DIR]

--pictures also copies the report's first page, its first child's summary
page and the sheet's first page there as report.png, report-child.png and
sheet.png (the README's pictures).  Run with /usr/bin/python3 (Debian's
python3-websocket).
"""

import argparse
import base64
import datetime
import os
import random
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
import browser  # noqa: E402
from vpe2e import Failure  # noqa: E402

HEADER = ("Spiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;"
          "Eingabe;Richtig;Sekunden;Ausgang")
SLOTS = {"+-:*": "+-:*", "*": "****", "+-": "++--", ":*": "::**"}
A4_POINTS = (595, 842)  # pdfinfo's page size of A4, rounded


def numbers(rng, op, m):
    if op == "+":
        a = rng.randint(1, m)
        b = rng.randint(1, max(m - a, 1))
        return a, b, a + b
    if op == "-":
        a, b = sorted((rng.randint(1, m), rng.randint(1, m)), reverse=True)
        return a, b, a - b
    if op == ":":
        b, q = rng.randint(2, 10), rng.randint(3, 10)
        return b * q, b, q
    return rng.randint(1, 10), rng.randint(1, 10), None


def game_id(date, number):
    """The game's own form of an id: its moment, then 32 bits."""
    return "S-%s%s%s-%s%s%s-%08x" % (date[0:4], date[5:7], date[8:10], date[11:13], date[14:16], date[17:19], number)


def class_history():
    """Four weeks of a class up to yesterday: Lea and Tom play against each
    other, Mia on her own (the second number asked).  Lea always says 54
    for 7 * 8 and Tom 56 for 6 * 9, so both are on their sheets: their
    maxima are high enough for these products, as the sheet keeps to the
    range the game deals for the child's maximum."""
    rng = random.Random(19)
    lines = ["\ufeff" + HEADER]
    game = 0
    first = datetime.date.today() - datetime.timedelta(days=27)
    for day in range(0, 28, 2):
        grown = 10 if day >= 14 else 0  # the number range grows in the third week
        for hour, players in ((15, [("Lea", 60 + grown), ("Tom", 60)]), (17, [("Mia", 40 + grown)])):
            game += 1
            date = "%sT%02d:%02d:00+01:00" % ((first + datetime.timedelta(days=day)).isoformat(), hour, day)
            ops = rng.choice(list(SLOTS))
            mode = "L2" if len(players) == 1 else "N"
            sheets = []
            for who, (name, m) in enumerate(players, 1):
                other = players[2 - who][0] if len(players) == 2 else ""
                rows, right = [], 0
                for n, op in enumerate(SLOTS[ops], 1):
                    a, b, r = numbers(rng, op, m)
                    if op == "*":
                        if name == "Lea" and n == 4:
                            a, b = 7, 8
                        if name == "Tom" and n == 4:
                            a, b = 6, 9
                        r = a * b
                    want = {"N": r, "L2": b}[mode]
                    given = want if rng.random() < 0.75 else want + rng.choice([-1, 1, 2, 10])
                    if (name, a, b) == ("Lea", 7, 8):
                        given = 54
                    if (name, a, b) == ("Tom", 6, 9):
                        given = 56
                    right += given == want
                    rows.append([game_id(date, game), date, who, n, name, other, m, mode, op, a, b, r, given,
                                 int(given == want), "%d,%d" % divmod(rng.randint(20, 150), 10)])
                sheets.append((rows, right))
            for rows, right in sheets:
                if len(sheets) == 1:
                    out = "gewonnen" if right == 4 else "verloren"
                else:
                    theirs = sum(s[1] for s in sheets) - right
                    out = "gewonnen" if right > theirs else "verloren" if right < theirs else "unentschieden"
                for row in rows:
                    lines.append(";".join(str(v) for v in row + [out]))
    lines.append("kaputte Zeile ohne Felder")
    return "\r\n".join(lines) + "\r\n"


def year_history():
    """Ida, a first-grader, plays twice a week from September to August:
    plus and minus up to 20, a year of weeks over two calendar years."""
    rng = random.Random(7)
    lines = ["\ufeff" + HEADER]
    start = datetime.date(2025, 9, 1)
    game = 0
    for week in range(52):
        for weekday, hour in ((1, 15), (4, 16)):
            game += 1
            day = start + datetime.timedelta(days=7 * week + weekday)
            date = "%sT%02d:10:00+%02d:00" % (day.isoformat(), hour, 2 if 4 <= day.month <= 10 else 1)
            rows, right = [], 0
            for n, op in enumerate("++--", 1):
                a, b, r = numbers(rng, op, 20)
                given = r if rng.random() < 0.8 else r + 1
                right += given == r
                rows.append([game_id(date, game), date, 1, n, "Ida", "", 20, "N", op, a, b, r, given,
                             int(given == r), "%d,%d" % divmod(rng.randint(30, 200), 10)])
            for row in rows:
                lines.append(";".join(str(v) for v in row + ["gewonnen" if right == 4 else "verloren"]))
    return "\r\n".join(lines) + "\r\n"


def run(cmd, want=0):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if p.returncode != want:
        raise Failure("%s: exit %d, wanted %d: %s" % (" ".join(cmd), p.returncode, want, p.stderr.decode()))
    return p.stdout.decode().strip(), p.stderr.decode()


def print_pdf(tab, html, pdf):
    tab.navigate("file://" + html)
    tab.wait(lambda: tab.evaluate("document.readyState") == "complete", "the page to load")
    data = tab.send("Page.printToPDF", paperWidth=8.27, paperHeight=11.69, printBackground=True,
                    preferCSSPageSize=True)["data"]
    with open(pdf, "wb") as f:
        f.write(base64.b64decode(data))


def pdf_pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, check=True).stdout.decode()
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    if (round(float(size.group(1))), round(float(size.group(2)))) != A4_POINTS:
        raise Failure("%s: not A4: %s" % (pdf, size.group(0)))
    return pages


def pdf_text(pdf, page=None):
    cmd = ["pdftotext", "-layout"]
    if page:
        cmd += ["-f", str(page), "-l", str(page)]
    return subprocess.run(cmd + [pdf, "-"], stdout=subprocess.PIPE, check=True).stdout.decode()


def pictures(pdf, stem):
    subprocess.run(["pdftoppm", "-png", "-r", "60", pdf, stem], check=True)


def expect(cond, what):
    if not cond:
        raise Failure(what)


def check_sheet(pdf, name, first_tasks):
    # The tasks on page 1; the answers begin on an odd page, the front of a
    # sheet of their own when printed on both sides, the back of the
    # tasks' sheet left empty.
    answers_at = pages_with(pdf, r"^\s*L\u00f6sungen\s*$")
    expect(pdf_pages(pdf) == 3 and answers_at == [3], "%s: %d pages, the answers on %s, not on page 3 of 3"
           % (pdf, pdf_pages(pdf), answers_at))
    expect(not re.search(r"\d", pdf_text(pdf, 2)), "%s: the page before the answers is not empty" % pdf)
    tasks, answers = pdf_text(pdf, 1), pdf_text(pdf, 3)
    expect("\u00dcbungsblatt" in tasks and name in tasks and name in answers, "%s: name or title missing" % pdf)
    sign = r"([+\u2212:\u00b7])"
    # The answers' page: twenty tasks, each one right.
    found = re.findall(r"(\d+)\.\s+(\d+)\s*%s\s*(\d+)\s*=\s*(\d+)" % sign, answers)
    expect(len(found) == 20, "%s: %d answered tasks on the last page, not 20:\n%s" % (pdf, len(found), answers))
    for n, a, op, b, r in found:
        a, b, r = int(a), int(b), int(r)
        ok = {"+": a + b == r, "\u2212": a - b == r, "\u00b7": a * b == r, ":": b != 0 and a == b * r}[op]
        expect(ok, "%s: task %s is answered wrong: %d %s %d = %d" % (pdf, n, a, op, b, r))
    # The tasks' page hides the number asked: no task there is complete.
    expect(not re.search(r"\d+ *%s *\d+ *= *\d+(?![\d.])" % sign, tasks), "%s: a task shows its answer" % pdf)
    for n, text in enumerate(first_tasks, 1):
        a, op, b, r = text.split()[0], text.split()[1], text.split()[2], text.split()[4]
        expect(re.search(r"(^|\s)%d\.\s+%s\s*%s\s*%s\s*=\s*%s\b" % (n, a, re.escape(op), b, r), answers, re.M),
               "%s: task %d is not %s" % (pdf, n, text))


PHONE_OVERVIEW = """(() => {
  const t = document.querySelector('table.overview');
  let smallest = 1e9;
  for (const e of t.querySelectorAll('*')) {
    for (const where of [e, [e, '::before']]) {
      const style = Array.isArray(where) ? getComputedStyle(where[0], where[1]) : getComputedStyle(where);
      const shows = Array.isArray(where) ? style.content !== 'none' && style.content !== 'normal'
                                         : [...e.childNodes].some(n => n.nodeType === 3 && n.data.trim());
      if (shows && style.display !== 'none') smallest = Math.min(smallest, parseFloat(style.fontSize));
    }
  }
  return [document.documentElement.scrollWidth, t.getBoundingClientRect().right, smallest];
})()"""

# The contrast of the "not yet practised" mark against its cell, by the
# WCAG's relative luminance.
NOT_PRACTISED = """(() => {
  const cell = document.querySelector('table.facts td.n');
  const rgb = s => s.match(/\\d+(\\.\\d+)?/g).slice(0, 3).map(Number);
  const lum = c => {
    const [r, g, b] = c.map(v => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const s = getComputedStyle(cell);
  const [a, b] = [lum(rgb(s.color)), lum(rgb(s.backgroundColor))].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
})()"""


def pages_with(pdf, pattern):
    """The numbers of the pages whose text matches."""
    return [n for n in range(1, pdf_pages(pdf) + 1) if re.search(pattern, pdf_text(pdf, n), re.M)]


def chart_years(page):
    """The chart's labels under its axis, each with the year printed under
    it (the nearest by its column in pdftotext's layout)."""
    lines = page.splitlines()
    label = re.compile(r"KW \d+|\b(?:Jan|Feb|M\u00e4r|Apr|Mai|Jun|Jul|Aug|Sep|Okt|Nov|Dez)\b")
    for n, line in enumerate(lines[:-1]):
        labels = [(m.group(), (m.start() + m.end()) / 2) for m in label.finditer(line)]
        years = [(m.group(), (m.start() + m.end()) / 2) for m in re.finditer(r"\b\d{4}\b", lines[n + 1])]
        if len(labels) > 2 and years:
            return [(text, min(years, key=lambda y: abs(y[1] - at))[0]) for text, at in labels]
    return []


def check_reports(pdfs):
    # The whole class: an overview page, then each child's summary on a
    # page of its own, and its detail pages after it; the short report
    # stops at the summaries.
    whole = pdf_text(pdfs["bericht"])
    pages = pdf_pages(pdfs["bericht"])
    expect(pdf_pages(pdfs["kurz"]) == 1 + 3, "the short report has %d pages" % pdf_pages(pdfs["kurz"]))
    for n, name in enumerate(("Lea", "Mia", "Tom"), 2):
        expect(name in pdf_text(pdfs["bericht"], 1), "%s is not in the overview" % name)
        expect(pdf_text(pdfs["kurz"], n).split()[0] == name, "page %d of the short report is not %s's" % (n, name))
        summary = pages_with(pdfs["bericht"], r"^\s*%s\s*$" % name)
        details = pages_with(pdfs["bericht"], r"^\s*%s: (Woche f\u00fcr Woche|jede Aufgabe)" % name)
        expect(len(summary) == 1 and len(details) >= 2 and details[0] == summary[0] + 1,
               "%s: the summary on pages %s, the details on %s" % (name, summary, details))
    expect(pages > 1 + 3 * 3, "the full report has only %d pages" % pages)
    short = pdf_text(pdfs["kurz"])
    expect("jede Aufgabe" not in short and "Woche f\u00fcr Woche" not in short, "the short report has details")
    expect("Zum \u00dcben" in short and "Zeit in den Antwortfeldern" in short, "the summary misses its parts")
    expect("7 \u00b7 8 \u2192 54" in whole and "6 \u00b7 9 \u2192 56" in whole, "the slips are not in the report")
    expect("7 \u00b7 8 \u2192 54" in short, "Lea's slip is not on her summary page")
    expect("1 besch\u00e4digte Zeile" in whole, "the damaged line is not counted")
    expect("Stand: " in pdf_text(pdfs["bericht"], 1), "the report's day is not on its first page")
    # One child: Lea and the opponent's name in her duels, nothing of Mia's.
    one = pdf_text(pdfs["lea"])
    expect(pdf_pages(pdfs["lea"]) >= 1 + 3, "the one-child report has %d pages" % pdf_pages(pdfs["lea"]))
    expect("Lea" in one and "Tom" in one and "Mia" not in one, "the one-child report shows another child")
    expect("6 \u00b7 9 \u2192 56" not in one, "Tom's mistakes are in Lea's report")

    # A year of weeks: drawn as months with the last weeks beside them,
    # each label with its year; the weeks' table over two pages, its
    # header on each; still one page of summary.
    year = pdf_text(pdfs["jahr"])
    expect("je Monat" in year, "the year's chart has no months")
    # Under each label of the summary's chart its year: September to
    # December of 2025, the months from January and the last 12 weeks of
    # 2026 (the history runs from 01.09.2025 to 28.08.2026).
    labelled = chart_years(pdf_text(pdfs["jahr"], 2))
    want = [(label, "2025" if label in ("Sep", "Okt", "Nov", "Dez") else "2026") for label, _ in labelled]
    expect(labelled == want and any(y == "2025" for _, y in labelled) and any(y == "2026" for _, y in labelled)
           and any(label.startswith("KW") for label, _ in labelled),
           "the year's chart labels its points with %r" % labelled)
    header = r"Woche ab\s+Spiele\s+Tage\s+Zeit in den Antwortfeldern\s+\+ Plus"
    expect(len(pages_with(pdfs["jahr"], header)) >= 2, "the year's weeks table does not repeat its header")
    expect(pdf_pages(pdfs["jahr-kurz"]) == 2, "the year's short report has %d pages" % pdf_pages(pdfs["jahr-kurz"]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--pictures")
    args = ap.parse_args()
    pictures_to = os.path.abspath(args.pictures) if args.pictures else None
    for tool in ("pdfinfo", "pdftotext", "pdftoppm"):
        if not shutil.which(tool):
            raise Failure("%s is missing (poppler-utils; scripts/install-deps test installs it)" % tool)
    exe = os.path.abspath(os.path.join(args.build, "virezi-ploxter"))
    out = os.path.abspath(os.path.join(args.build, "e2e", "report"))
    shutil.rmtree(out, ignore_errors=True)
    data = os.path.join(out, "data")
    os.makedirs(data)
    with open(os.path.join(data, "verlauf.csv"), "w", encoding="utf-8", newline="") as f:
        f.write(class_history())
    year_data = os.path.join(out, "jahr")
    os.makedirs(year_data)
    with open(os.path.join(year_data, "verlauf.csv"), "w", encoding="utf-8", newline="") as f:
        f.write(year_history())

    # The commands: the default file names in the data folder, a file named
    # relative to the caller's folder, and names the history does not know.
    report, _ = run([exe, "--data-folder", data, "--report"])
    expect(report == os.path.join(data, "bericht.html"), "the report went to %s" % report)
    os.chdir(out)
    lea, _ = run([exe, "--data-folder", data, "--report", "--name", "Lea", "lea.html"])
    expect(lea == os.path.join(out, "lea.html"), "the one-child report went to %s" % lea)
    sheet, _ = run([exe, "--data-folder", data, "--sheet", "Lea"])
    expect(sheet == os.path.join(data, "uebungsblatt-Lea.html"), "the sheet went to %s" % sheet)
    tom, _ = run([exe, "--data-folder", data, "--sheet", "Tom", "tom.html"])
    short, _ = run([exe, "--data-folder", data, "--report", "--short", "kurz.html"])
    year, _ = run([exe, "--data-folder", year_data, "--report", "jahr.html"])
    year_short, _ = run([exe, "--data-folder", year_data, "--report", "--short", "jahr-kurz.html"])
    _, err = run([exe, "--data-folder", data, "--sheet", "Lea", "--short"], want=2)
    expect("--short gilt nur mit --report" in err, "--short is taken without --report: %s" % err)
    for cmd in (["--report", "--name", "lea"], ["--sheet", "Anna"]):
        _, err = run([exe, "--data-folder", data] + cmd, want=2)
        expect("kommt im Verlauf" in err, "no clear message for an unknown name: %s" % err)
    # No history yet (a folder the game has not made either): the report of
    # every child says so, but no child is known.
    empty = os.path.join(out, "leer", "data")
    for cmd in (["--report", "--name", "Lea"], ["--sheet", "Lea"]):
        _, err = run([exe, "--data-folder", empty] + cmd, want=2)
        expect("kein Verlauf" in err, "no clear message for a missing history: %s" % err)
    nothing, _ = run([exe, "--data-folder", empty, "--report"])
    expect(nothing == os.path.join(empty, "bericht.html"), "the empty report went to %s" % nothing)
    with open(nothing, encoding="utf-8") as f:
        page = f.read()
    expect("Im Verlauf steht noch kein gezähltes Spiel." in page, "the empty report does not say it is empty")
    expect(os.path.join(empty, "verlauf.csv") in page, "the empty report does not name the history's place")
    expect(not os.path.exists(os.path.join(empty, "verlauf.csv")), "the report made a history")

    chromium = browser.Browser()
    try:
        tab = chromium.tab
        tab.send("Network.enable")
        pdfs = {}
        for stem, html in (("bericht", report), ("kurz", short), ("lea", lea), ("jahr", year),
                           ("jahr-kurz", year_short), ("blatt-lea", sheet), ("blatt-tom", tom)):
            pdfs[stem] = os.path.join(out, stem + ".pdf")
            tab.events.clear()
            print_pdf(tab, html, pdfs[stem])
            asked = [e["params"]["request"]["url"] for e in tab.events
                     if e.get("method") == "Network.requestWillBeSent"]
            expect(asked == ["file://" + html], "%s asked for more than itself: %s" % (stem, asked))
            pictures(pdfs[stem], os.path.join(out, stem))
        if pictures_to:
            # The README's picture shows the privacy note as a parent's
            # machine says it, not this run's folder.
            with open(report, encoding="utf-8") as f:
                shown = f.read().replace(data, "~/.local/share/virezi-ploxter")
            readme = os.path.join(out, "readme-bericht.html")
            with open(readme, "w", encoding="utf-8") as f:
                f.write(shown)
            print_pdf(tab, readme, os.path.join(out, "readme-bericht.pdf"))
            pictures(os.path.join(out, "readme-bericht.pdf"), os.path.join(out, "readme-bericht"))
        tab.navigate("file://" + report)
        tab.wait(lambda: tab.evaluate("document.readyState") == "complete", "the page to load")
        contrast = tab.evaluate(NOT_PRACTISED)
        expect(contrast >= 4.5, "the not-yet-practised mark has a contrast of %.2f:1" % contrast)
        # On a phone: the page fits the narrow screen, only the wide tables
        # scroll sideways inside their own boxes; the overview's rows stand
        # one under the other.
        tab.send("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=1, mobile=True)
        for stem, html in (("telefon-bericht", report), ("telefon-blatt", sheet)):
            tab.navigate("file://" + html)
            tab.wait(lambda: tab.evaluate("document.readyState") == "complete", "the page to load")
            width = tab.evaluate("document.documentElement.scrollWidth")
            expect(width <= 390, "%s is %d pixels wide on a phone" % (stem, width))
            if stem == "telefon-bericht":
                _, right, smallest = tab.evaluate(PHONE_OVERVIEW)
                expect(right <= 390, "the overview reaches %d pixels on a phone" % right)
                expect(smallest >= 11, "the overview has text of %.1f px on a phone" % smallest)
            else:
                shown = tab.evaluate("document.querySelector('details').open")
                expect(shown is False, "the sheet shows its answers on the screen")
            tab.screenshot(os.path.join(out, stem + ".png"))
    finally:
        chromium.close()

    check_reports(pdfs)

    check_sheet(pdfs["blatt-lea"], "Lea", ["7 \u00b7 8 = 56"])
    check_sheet(pdfs["blatt-tom"], "Tom", ["6 \u00b7 9 = 54"])
    if pictures_to:
        shutil.copy(os.path.join(out, "readme-bericht-01.png"), os.path.join(pictures_to, "report.png"))
        shutil.copy(os.path.join(out, "readme-bericht-02.png"), os.path.join(pictures_to, "report-child.png"))
        shutil.copy(os.path.join(out, "blatt-lea-1.png"), os.path.join(pictures_to, "sheet.png"))
    print("report and sheet: ok (%s)" % out)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAILED: %s" % e)
        sys.exit(1)
