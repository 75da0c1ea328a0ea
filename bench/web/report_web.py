#!/usr/bin/python3
"""The report and the sheet made in the browser by the parents' panel's
worker (report-worker.js and its module), against the same report made
natively by virezi-ploxter --report in the same run (goal: at most 3x).

    report_web.py BUILD WEB_BUILD [--games N]

The history is report_bench.py's generated class (100000 games: about
800000 lines); the worker is handed its bytes as the page hands them.
Run with /usr/bin/python3 (Debian's python3-websocket).
"""

import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e", "web"))
import report_bench  # noqa: E402
import browser  # noqa: E402

# The worker asked as the page asks it, timed inside the page: the
# first question also loads the module, so it is asked once before.
TIMED = """(function() {
  var w = new Worker('report-worker.js'), id = 0;
  function ask(q) {
    q.id = ++id;
    return new Promise(function(resolve) {
      w.onmessage = function(e) { resolve(e.data); };
      w.postMessage(q);
    });
  }
  return fetch('verlauf.csv').then(function(r) { return r.arrayBuffer(); }).then(function(b) {
    var bytes = new Uint8Array(b), times = {};
    var q = function(what, name) {
      return {what: what, bytes: bytes.slice(), name: name, historyAt: 'hier', forgetHint: '-'};
    };
    var timed = function(what, name, runs) {
      var best = Infinity, chain = Promise.resolve();
      for (var i = 0; i < runs; ++i) {
        chain = chain.then(function() {
          var question = q(what, name), t = performance.now();
          return ask(question).then(function(a) {
            if (!a.ok) throw new Error(what + ' failed');
            best = Math.min(best, performance.now() - t);
          });
        });
      }
      return chain.then(function() { times[what] = best / 1000; });
    };
    return ask(q('names')).then(function() { return timed('report', '', RUNS); })
        .then(function() { return timed('sheet', 'Lea', RUNS); }).then(function() { return times; });
  });
})()"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("web")
    ap.add_argument("--games", type=int, default=100000)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    exe = os.path.abspath(os.path.join(args.build, "virezi-ploxter"))
    work = tempfile.mkdtemp(prefix="vp-report-web-")
    try:
        site = os.path.join(work, "site")
        shutil.copytree(os.path.join(args.web, "site"), site)
        history = os.path.join(work, "verlauf.csv")
        report_bench.generate(history, args.games)
        shutil.copy(history, os.path.join(site, "verlauf.csv"))
        native = min(report_bench.run([exe, "--data-folder", work, "--report", os.path.join(work, "b.html")],
                                      work)[0] for _ in range(args.runs))
        sheet = min(report_bench.run([exe, "--data-folder", work, "--sheet", "Lea", os.path.join(work, "u.html")],
                                     work)[0] for _ in range(args.runs))
        server = browser.Server(site)
        b = browser.Browser(1280, 900)
        try:
            b.tab.send("Page.enable")
            b.tab.navigate(server.origin + "/manifest.webmanifest")
            web = b.tab.evaluate(TIMED.replace("RUNS", str(args.runs)), await_promise=True)
        finally:
            b.close()
            server.stop()
        size = os.path.getsize(history)
        print("history: %d games, %.1f MB" % (args.games, size / 1e6))
        print("| the report in the browser's worker | the same report natively (%.2f s) | <= 3x | %.2fx (%.2f s) |"
              % (native, web["report"] / native, web["report"]))
        print("| the sheet in the browser's worker | the sheet natively (%.2f s) | - | %.2fx (%.2f s) |"
              % (sheet, web["sheet"] / sheet, web["sheet"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
