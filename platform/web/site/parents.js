// The parents' panel's part on what each child has learned, loaded by
// page.js when the panel first opens: the children's reports and sheets,
// downloading, loading and deleting the history, and its switch.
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
  var worker = null, asked = 0, waiting = {};
  var opened = [];  // the reports' addresses, for tests

  function tell(text) { historySaid.textContent = text; }

  function ask(question) {
    if (!worker) {
      worker = new Worker('report-worker.js');
      worker.onmessage = function(e) {
        if (e.data.storage) {
          files().serve(e.data.storage, function(a) {
            a.id = e.data.storage.id;
            worker.postMessage({storageAnswer: a}, a.bytes ? [a.bytes.buffer] : []);
          });
          return;
        }
        var w = waiting[e.data.id];
        delete waiting[e.data.id];
        if (!w) return;
        if (e.data.error) w.reject(new Error(e.data.error));
        else w.resolve(e.data);
      };
      // The worker itself failed (its module would not even load): said
      // in German, and the next question starts a new one.
      worker.onerror = function(e) {
        if (e && e.preventDefault) e.preventDefault();
        var lost = waiting;
        waiting = {};
        worker.terminate();
        worker = null;
        Object.keys(lost).forEach(function(id) {
          lost[id].reject(new Error('Die Auswertung im Browser ist abgebrochen. Nichts wurde geändert.'));
        });
      };
    }
    question.id = ++asked;
    return new Promise(function(resolve, reject) {
      waiting[question.id] = {resolve: resolve, reject: reject};
      worker.postMessage(question);
    });
  }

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

  // A report's page is served by the service worker from a cache of its
  // own with a policy of its own (no script, its inline style only); the
  // tab is opened at the click, so no pop-up blocker stops it, and gets
  // the page when it is made.  With no worker in charge (not a secure
  // context, or the first moments of a first visit) it is a Blob address,
  // which the browser shows under the game page's own policy: readable,
  // but without its style.
  function openPage(make, what) {
    var tab = window.open('', '_blank');
    var name = 'bericht/' + Date.now().toString(36) + Math.random().toString(36).slice(2) + '.html';
    return readHistory().then(function(bytes) {
      if (!bytes.length) throw new Error('Noch kein Spiel im Verlauf.');
      return make(bytes);
    }).then(function(answer) {
      if (!answer.ok) throw new Error('Dieses Kind steht nicht im Verlauf.');
      var page = new Blob([answer.bytes], {type: 'text/html;charset=utf-8'});
      var sw = navigator.serviceWorker;
      var served = sw && window.caches ? sw.getRegistration().then(function(r) {
        if (!r || !r.active) return null;
        return caches.open(REPORTS).then(function(cache) {
          // One report kept at a time: the last one, until the next.
          return cache.keys().then(function(old) {
            return Promise.all(old.map(function(k) { return cache.delete(k); }));
          }).then(function() {
            return cache.put(name, new Response(page, {headers: {
              'Content-Type': 'text/html; charset=utf-8',
              'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'; img-src data:",
            }}));
          });
        }).then(function() { return name; });
      }) : Promise.resolve(null);
      return served.then(function(url) {
        url = url || URL.createObjectURL(page);
        opened.push(url);
        if (!tab) throw new Error('Der Browser hat den neuen Tab verhindert: bitte Pop-ups für diese Seite erlauben.');
        tab.location.href = url;
        tell(what + ' ist in einem neuen Tab geöffnet: von dort drucken oder speichern.');
      });
    }).catch(function(err) {
      if (tab) tab.close();
      failed(err);
    });
  }

  function report(name) {
    return openPage(function(bytes) {
      return ask({what: 'report', bytes: bytes, name: name || '',
                  historyAt: 'diesem Browser (im Speicher dieser Seite, IndexedDB ploxter-growing)',
                  forgetHint: 'Löschen: auf der Seite des Spiels unter „Für Eltern“ mit „Kind löschen…“; wer die ' +
                              'Daten dieser Website im Browser löscht, löscht den ganzen Verlauf.'});
    }, 'Der Bericht');
  }

  function sheet(name) {
    return openPage(function(bytes) {
      return ask({what: 'sheet', bytes: bytes, name: name});
    }, 'Das Übungsblatt');
  }

  function button(text, action) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.addEventListener('click', action);
    return b;
  }

  // The children the history knows, each with its report and its sheet.
  function showChildren() {
    module.vpPage.showHistorySwitch();
    return readHistory().then(function(bytes) {
      return bytes.length ? ask({what: 'names', bytes: bytes}) : {names: []};
    }).then(function(answer) {
      var children = $('children'), choice = $('forget-name');
      children.textContent = '';
      choice.textContent = '';
      answer.names.forEach(function(name) {
        children.appendChild(button('Bericht für ' + name, function() { report(name); }));
        children.appendChild(button('Übungsblatt für ' + name, function() { sheet(name); }));
        var o = document.createElement('option');
        o.value = o.textContent = name;
        choice.appendChild(o);
      });
      return answer.names;
    }).catch(failed);
  }

  $('report-all').addEventListener('click', function() { report(''); });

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
  // The file is read in the worker as it is gathered, a piece at a time,
  // never whole.
  function mergeFile(file) {
    return ask({what: 'import', file: file}).then(function(a) {
      tell(a.said);
      if (a.ok) return showChildren();
    }).catch(failed);
  }
  $('history-file').addEventListener('change', function(e) {
    var file = e.target.files && e.target.files[0];
    e.target.value = '';
    if (file) mergeFile(file);
  });

  var forget = $('forget'), forgetOpen = $('forget-open');
  function showForget(open) {
    forget.hidden = !open;
    forgetOpen.setAttribute('aria-expanded', String(open));
    if (open) $('forget-name').focus();
  }
  forgetOpen.addEventListener('click', function() {
    showChildren().then(function(names) {
      if (!names || !names.length) {
        tell('Noch kein Kind im Verlauf.');
        return;
      }
      showForget(true);
    });
  });
  $('forget-no').addEventListener('click', function() {
    showForget(false);
    forgetOpen.focus();
  });
  $('forget-yes').addEventListener('click', function() {
    var name = $('forget-name').value;
    ask({what: 'forget', name: name}).then(function(a) {
      if (!a.ok) {
        tell(a.said);
        return;
      }
      tell(a.said + ' Ein erneutes Laden einer Datei mit diesen Zeilen bringt sie zurück.');
      // The last report opened may show the child: it goes too.
      if (window.caches) caches.delete(REPORTS).catch(function() {});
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
      if (!ok) tell('Der Browser hat die Einstellung nicht gespeichert.');
      else tell(on ? 'Der Verlauf ist eingeschaltet: jedes Spiel kommt dazu.'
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
    merge: function(name, text) { return mergeFile(new File([text], name)); },
    opened: function() { return opened.slice(); },
    said: function() { return historySaid.textContent; },
  };
};
