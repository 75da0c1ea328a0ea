// The parents' panel's part on what each child has learned, loaded by
// page.js when the panel first opens: the children's reports and sheets,
// downloading, adding to and deleting from the history, and its switch.
'use strict';

window.vpParents = function(module) {
  // What each child has learned: the game appends every counted game to
  // the growing file verlauf.csv in this browser's storage; the panel
  // reads it, and the report module, in a worker of its own loaded on
  // first use, makes the report and the sheet and edits the file with the
  // desktop's own C++, on this page's storage (the worker asks, the page
  // answers).  An edit is written back in one transaction that keeps
  // whatever a game appended meanwhile.
  var HISTORY = 'verlauf.csv';
  var HISTORY_OFF = module.vpPage.historyOffMarker;
  var $ = function(id) { return document.getElementById(id); };
  var REPORTS = 'ploxter-berichte';
  var historySaid = $('history-said');
  var historyOn = $('history-on');
  var opened = [];  // the reports' addresses, for tests
  var blobs = [];   // the Blob addresses of the pages opened without a worker

  function tell(text) { historySaid.textContent = text; }

  var ask = module.vpPage.reportWorker();

  function files() {
    if (!module.vpFiles) throw new Error('Das Spiel ist noch nicht geladen.');
    return module.vpFiles;
  }

  // The history's bytes, all appends joined in order (empty: none yet).
  function readHistory() {
    return new Promise(function(resolve, reject) {
      files().readGrowing(HISTORY, function(result) {
        if (!result) reject(new Error('Der Browser hat den Verlauf nicht gelesen.'));
        else resolve(result.bytes || new Uint8Array(0));
      });
    });
  }

  function failed(err) { tell(err && err.message ? err.message : String(err)); }

  // ------------------------------------------------------ kept pages

  // Every report and sheet opened is kept by the service worker, in a
  // cache of its own under its own policy (no script, its inline style
  // only), so that its tab shows it again after a reload or when the
  // browser brings its tabs back: while its tab shows it, and a day at
  // most (sw.js).  With no worker in charge (not a secure context, or the
  // first moments of a first visit) it is a Blob address, which the
  // browser shows under the game page's own policy: that allows the
  // pages' style sheets by their digests (index.html, from the build), and
  // the address lives until the kept pages are dropped.
  function keeper() {
    var sw = navigator.serviceWorker;
    if (!sw || !window.caches) return Promise.resolve(null);
    return sw.getRegistration().then(function(r) { return r && r.active ? r : null; }, function() { return null; });
  }

  function keep(registration, name, page, fileName) {
    return caches.open(REPORTS).then(function(cache) {
      return cache.put(name, new Response(page, {headers: {
        'Content-Type': 'text/html; charset=utf-8',
        'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'; img-src data:",
        'X-Kept-Since': String(Date.now()),
        'X-Save-As': encodeURIComponent(fileName),
      }}));
    }).then(function() {
      registration.active.postMessage('tidy-pages');
      return name;
    });
  }

  // A deleted child, a history added to or one no longer recorded: no
  // page made before it outlives it, open or not.
  function dropPages() {
    blobs.splice(0).forEach(function(url) { URL.revokeObjectURL(url); });
    return window.caches ? caches.delete(REPORTS).catch(function() {}) : Promise.resolve();
  }

  // The page with its own way to be saved, which its style sheet leaves
  // out in print.  The pages run no script; a kept page's address with
  // "?datei" is served by the worker as a download (a link with
  // "download" would pass the worker by in Chromium), a Blob's own
  // address downloads.
  function withSaveLink(bytes, kept, fileName) {
    var text = new TextDecoder().decode(bytes);
    var body = /<body[^>]*>/i.exec(text);
    if (!body) return bytes;
    var attribute = fileName.replace(/[&"<>]/g, function(c) { return '&#' + c.charCodeAt(0) + ';'; });
    var at = body.index + body[0].length;
    return new TextEncoder().encode(text.slice(0, at) + '<p id="als-datei"><a ' +
        (kept ? 'href="?datei"' : 'href="" download="' + attribute + '"') + '>Als Datei speichern</a></p>' +
        text.slice(at));
  }

  // The tab is opened at the click, so no pop-up blocker stops it, and
  // gets the page when it is made.
  function openPage(make, what, fileName) {
    var tab = window.open('', '_blank');
    var name = 'bericht/' + Date.now().toString(36) + Math.random().toString(36).slice(2) + '.html';
    var made;
    return readHistory().then(function(bytes) {
      if (!bytes.length) throw new Error('Noch kein Spiel im Verlauf.');
      return make(bytes);
    }).then(function(answer) {
      if (!answer.ok) throw new Error('Dieses Kind steht nicht im Verlauf.');
      made = answer.bytes;
      return keeper();
    }).then(function(registration) {
      var page = function(kept) {
        return new Blob([withSaveLink(made, kept, fileName)], {type: 'text/html;charset=utf-8'});
      };
      var kept = registration ? keep(registration, name, page(true), fileName).catch(function() { return null; }) : null;
      return Promise.resolve(kept).then(function(url) {
        if (!url) blobs.push(url = URL.createObjectURL(page(false)));
        opened.push(url);
        if (!tab) throw new Error('Der Browser hat den neuen Tab verhindert: bitte Pop-ups für diese Seite erlauben.');
        tab.location.href = url;
        tell(what + ' ist in einem neuen Tab geöffnet: von dort drucken oder als Datei speichern.');
      });
    }).catch(function(err) {
      if (tab) tab.close();
      failed(err);
    });
  }

  // `short`: the first page and each child's summary page, the detail
  // pages left out (a class's summaries, printed at once).
  function report(name, short) {
    var what = short ? 'Kurzbericht' : 'Bericht';
    return openPage(function(bytes) {
      return ask({what: 'report', bytes: bytes, name: name || '', short: !!short,
                  recordingOff: !!(module.vpFiles && module.vpFiles.exists(HISTORY_OFF)),
                  forgetHint: 'Löschen: auf der Seite des Spiels unter „Für Eltern“ mit „Kind löschen…“; wer die ' +
                              'Daten dieser Website im Browser löscht, löscht den ganzen Verlauf.'});
    }, 'Der ' + what, what + (name ? ' ' + name : '') + '.html');
  }

  function sheet(name) {
    return openPage(function(bytes) {
      return ask({what: 'sheet', bytes: bytes, name: name});
    }, 'Das Übungsblatt', 'Übungsblatt ' + name + '.html');
  }

  // -------------------------------------------------------- children

  // What each child's line offers, in its order: a page more is one entry.
  var CHILD_PAGES = [
    {word: 'Bericht', open: report},
    {word: 'Übungsblatt', open: sheet},
  ];
  // A class, not a family: above this many children the list gets a search.
  var FEW = 8;
  var byName = new Intl.Collator('de').compare;
  var search = $('children-search');

  function button(text, action) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.addEventListener('click', action);
    return b;
  }

  // Each child's line: the name, then its pages, each named for a screen
  // reader with the child ("Bericht für Anna").
  function childLine(name) {
    var li = document.createElement('li');
    var shown = document.createElement('span');
    shown.className = 'name';
    shown.textContent = name;
    li.appendChild(shown);
    CHILD_PAGES.forEach(function(p) {
      var b = button(p.word, function() { p.open(name); });
      b.setAttribute('aria-label', p.word + ' für ' + name);
      li.appendChild(b);
    });
    li.vpName = plain(name);
    return li;
  }

  // A name as it is looked for: any case, and "Zoe" finds "Zoë".
  function plain(text) { return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLocaleLowerCase('de'); }

  // The children whose names hold what was typed, and how many.
  function findChildren() {
    var lines = $('children').children, wanted = plain(search.value.trim()), found = 0;
    Array.prototype.forEach.call(lines, function(li) {
      li.hidden = wanted !== '' && li.vpName.indexOf(wanted) < 0;
      if (!li.hidden) ++found;
    });
    $('children-found').textContent = wanted === '' ? '' :
        found ? found + ' von ' + lines.length : 'Kein Kind heißt so.';
  }
  search.addEventListener('input', findChildren);

  // The children the history knows, sorted by name, each with its pages;
  // null where they could not be read, and why is said.
  function showChildren() {
    module.vpPage.showHistorySwitch();
    return readHistory().then(function(bytes) {
      return bytes.length ? ask({what: 'names', bytes: bytes}) : {names: []};
    }).then(function(answer) {
      var names = answer.names.slice().sort(byName);
      var children = $('children'), choice = $('forget-name'), chosen = choice.value;
      children.textContent = '';
      choice.textContent = '';
      names.forEach(function(name) {
        children.appendChild(childLine(name));
        var o = document.createElement('option');
        o.value = o.textContent = name;
        choice.appendChild(o);
      });
      if (names.indexOf(chosen) >= 0) choice.value = chosen;
      $('children-find').hidden = names.length <= FEW;
      if (names.length <= FEW) search.value = '';
      findChildren();
      return names;
    }).catch(function(err) {
      failed(err);
      return null;
    });
  }

  $('report-all').addEventListener('click', function() { report(''); });
  $('report-short').addEventListener('click', function() { report('', true); });

  $('history-download').addEventListener('click', function() {
    readHistory().then(function(bytes) {
      if (!bytes.length) throw new Error('Noch kein Spiel im Verlauf.');
      // Made safe for a spreadsheet by the same C++ as the file's lines.
      return ask({what: 'download', bytes: bytes});
    }).then(function(answer) {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([answer.bytes], {type: 'text/csv'}));
      a.download = HISTORY;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
      tell('Der Verlauf wird als verlauf.csv heruntergeladen.');
    }).catch(failed);
  });

  $('history-load').addEventListener('click', function() { $('history-file').click(); });
  // The files are read in the worker as they are gathered, a piece at a
  // time, never whole, and all go in one edit, or none.
  function mergeFiles(chosen) {
    tell('');
    return ask({what: 'import', files: chosen}).then(function(a) {
      tell(a.said);
      if (!a.ok) return;
      dropPages();
      return showChildren();
    }).catch(failed);
  }
  $('history-file').addEventListener('change', function(e) {
    var chosen = Array.prototype.slice.call(e.target.files || []);
    e.target.value = '';
    if (chosen.length) mergeFiles(chosen);
  });

  // Deleting asks first, with what would go, worked out from the history
  // as it stands; older messages go, so that the question stands alone.
  var forget = $('forget'), forgetOpen = $('forget-open'), forgetName = $('forget-name');
  function showForget(open) {
    forget.hidden = !open;
    forgetOpen.setAttribute('aria-expanded', String(open));
    if (open) forgetName.focus();
  }
  // The question stands out from what else goes with it.
  function askForget() {
    var name = forgetName.value, what = $('forget-what');
    what.textContent = '';
    return readHistory().then(function(bytes) {
      return ask({what: 'forget-question', bytes: bytes, name: name});
    }).then(function(a) {
      if (forgetName.value !== name) return;
      var end = a.said.lastIndexOf('?') + 1 || a.said.length;
      var question = document.createElement('strong');
      question.textContent = a.said.slice(0, end);
      what.appendChild(question);
      what.appendChild(document.createTextNode(a.said.slice(end)));
      // In a long panel the question and its buttons are below the list.
      if (forget.scrollIntoView) forget.scrollIntoView({block: 'nearest'});
    }).catch(failed);
  }
  forgetOpen.addEventListener('click', function() {
    tell('');
    showChildren().then(function(names) {
      if (!names) return;  // what went wrong is said
      if (!names.length) {
        tell('Noch kein Kind im Verlauf.');
        return;
      }
      showForget(true);
      return askForget();
    });
  });
  forgetName.addEventListener('change', askForget);
  $('forget-no').addEventListener('click', function() {
    showForget(false);
    forgetOpen.focus();
  });
  $('forget-yes').addEventListener('click', function() {
    var name = forgetName.value;
    ask({what: 'forget', name: name}).then(function(a) {
      if (!a.ok) {
        tell(a.said);
        return;
      }
      tell(a.said + ' Ein erneutes Hinzufügen einer Datei mit diesen Zeilen bringt sie zurück.');
      dropPages();
      showForget(false);
      forgetOpen.focus();
      return showChildren();
    }).catch(failed);
  });

  // Off is the game's own marker file beside its three, as on the desktop:
  // the game then writes nothing; what is there stays.
  historyOn.addEventListener('change', function() {
    var on = historyOn.checked;
    var done = function(ok) {
      if (!ok) {
        tell('Der Browser hat die Einstellung nicht gespeichert.');
        return;
      }
      if (!on) dropPages();
      tell(on ? 'Der Verlauf ist eingeschaltet: jedes Spiel kommt dazu.'
              : 'Der Verlauf ist ausgeschaltet. Was darin steht, bleibt, bis es gelöscht wird.');
    };
    try {
      if (on) files().remove(HISTORY_OFF, done);
      else files().write(HISTORY_OFF, new TextEncoder().encode(
          'Solange diese Datei da ist, schreibt VIREZI-PLOXTER keinen Verlauf (verlauf.csv).\r\n'), done);
    } catch (err) {
      historyOn.checked = !on;
      failed(err);
    }
  });

  // Practice rounds from each child's own mistakes: kept in the page's
  // storage; the game asks before each game.
  $('practice-on').addEventListener('change', function() {
    var on = $('practice-on').checked;
    try {
      localStorage.setItem(module.vpPage.practiceKey, on ? 'an' : 'aus');
    } catch (err) {}
    tell(on ? 'Übungsrunden sind eingeschaltet: vom nächsten Spiel an fragt jedes Spiel die eigenen Fehler.'
            : 'Übungsrunden sind ausgeschaltet: vom nächsten Spiel an kommen die gewohnten Aufgaben.');
  });

  // How the game is played: without a mouse, and aloud.  Kept in the
  // page's storage and handed to the game at once; a switch changed before
  // this script came is taken as it is.
  function switchAccess() {
    var modes = module.vpPage.accessModes();
    modes.keyboard = $('access-keyboard').checked;
    modes.speech = $('access-speech').checked;
    try {
      localStorage.setItem(module.vpPage.accessKey, JSON.stringify(modes));
    } catch (err) {}
    if (module.vpSetModes) module.vpSetModes(modes.keyboard, modes.speech);
  }
  ['access-keyboard', 'access-speech'].forEach(function(id) { $(id).addEventListener('change', switchAccess); });
  switchAccess();

  return {
    read: readHistory,
    children: showChildren,
    merge: function(name, text) { return mergeFiles([new File([text], name)]); },
    opened: function() { return opened.slice(); },
    said: function() { return historySaid.textContent; },
  };
};
