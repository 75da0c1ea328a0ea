// The parents' panel's worker: the report, the sheet and the history's
// edits, made by the report module (report.js, report.wasm), which is
// loaded with the first question so that the game's own start never
// waits for it; and, in a worker of the page's own, the facts of the
// game's practice rounds.  A question is {id, what, bytes, ...}; the answer
// {id, ok, bytes, names, counts, said} or {id, error}.  The edits work on
// the page's storage: the module's storage calls come to the page as
// {storage} and their answers back as {storageAnswer}.
'use strict';

var made = null;
// One question at a time: an edit waits for the page's storage with the
// module unwound, and nothing else may run in it meanwhile.
var turn = Promise.resolve();

function module() {
  if (!made) {
    importScripts('report.js');
    made = VpReport();
  }
  return made;
}

function call(m, fn, byteArrays, texts, numbers) {
  var held = [];
  var args = [];
  byteArrays.forEach(function(bytes) {
    var at = m._malloc(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, at);
    held.push(at);
    args.push(at, bytes.length);
  });
  texts.forEach(function(text) {
    var size = m.lengthBytesUTF8(text) + 1;
    var at = m._malloc(size);
    m.stringToUTF8(text, at, size);
    held.push(at);
    args.push(at);
  });
  var result = m[fn].apply(null, args.concat(numbers || []));
  held.forEach(function(at) { m._free(at); });
  return result;
}

function resultBytes(m) {
  var at = m._vp_result();
  return m.HEAPU8.slice(at, at + m._vp_result_length());
}

// A refusal's lines run on as one sentence; an import's, a line per file,
// stay lines.
function resultText(m, lines) {
  var text = new TextDecoder().decode(resultBytes(m));
  return lines ? text : text.replace(/\n/g, ' ');
}

function counts(m) { return [m._vp_count(0), m._vp_count(1), m._vp_count(2)]; }

// An edit that may wait for the storage: the module's promise of it.
function edit(m, fn, text) {
  return Promise.resolve(m.ccall(fn, 'number', ['string'], [text], {async: true})).then(function(ok) {
    return {ok: !!ok, said: resultText(m, ok), counts: counts(m)};
  });
}

function answer(m, q) {
  var bytes = q.bytes || new Uint8Array(0);
  switch (q.what) {
  case 'names':
    call(m, '_vp_names', [bytes], []);
    var text = new TextDecoder().decode(resultBytes(m));
    return {ok: true, names: text ? text.slice(0, -1).split('\n') : []};
  case 'report':
    var ok = call(m, '_vp_report', [bytes], [q.name || '', q.forgetHint],
                  [q.short ? 1 : 0, q.recordingOff ? 1 : 0]);
    return {ok: !!ok, bytes: resultBytes(m)};
  case 'sheet':
    ok = call(m, '_vp_sheet', [bytes], [q.name]);
    return {ok: !!ok, bytes: resultBytes(m)};
  case 'import':
    // No file's name holds a "/": the names go to the module joined by it.
    m.vpChoose(q.files);
    return edit(m, 'vp_import', q.files.map(function(f) { return f.name; }).join('/'));
  case 'download':
    call(m, '_vp_download', [bytes], []);
    return {ok: true, bytes: resultBytes(m)};
  case 'forget-question':
    var own = call(m, '_vp_forget_question', [bytes], [q.name]);
    return {ok: own > 0, said: resultText(m), counts: counts(m)};
  case 'forget':
    return edit(m, 'vp_forget', q.name);
  case 'practice':
    // The game's questions about its practice rounds: the first reads the
    // history from the page's storage.
    return edit(m, 'vp_practice', q.text);
  }
  throw new Error('unknown question ' + q.what);
}

// What the person at the page reads when the module failed: never the
// engine's own words.  An aborted module runs no more; the next question
// loads it afresh.
function failure(err) {
  made = null;
  console.error(err);
  return 'Die Auswertung im Browser ist abgebrochen (zu wenig Speicher?). Nichts wurde geändert.';
}

self.onmessage = function(e) {
  var q = e.data;
  if (q.storageAnswer) {
    if (made) made.then(function(m) { m.vpAnswered(q.storageAnswer); });
    return;
  }
  turn = turn.then(function() {
    return module().then(function(m) { return answer(m, q); }).then(function(a) {
      a.id = q.id;
      self.postMessage(a, a.bytes ? [a.bytes.buffer] : []);
    }).catch(function(err) {
      self.postMessage({id: q.id, error: failure(err)});
    });
  });
};
