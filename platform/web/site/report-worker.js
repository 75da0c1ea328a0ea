// The parents' panel's worker: the report, the sheet and the history's
// edits, made by the report module (report.js, report.wasm), which is
// loaded with the first question so that the game's own start never
// waits for it.  A question is {id, what, bytes, ...}; the answer
// {id, ok, bytes, names, counts} or {id, error}.
'use strict';

var made = null;

function module() {
  if (!made) {
    importScripts('report.js');
    made = VpReport();
  }
  return made;
}

function call(m, fn, byteArrays, texts) {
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
  var result = m[fn].apply(null, args);
  held.forEach(function(at) { m._free(at); });
  return result;
}

function resultBytes(m) {
  var at = m._vp_result();
  return m.HEAPU8.slice(at, at + m._vp_result_length());
}

function answer(m, q) {
  var bytes = q.bytes || new Uint8Array(0);
  switch (q.what) {
  case 'names':
    call(m, '_vp_names', [bytes], []);
    var text = new TextDecoder().decode(resultBytes(m));
    return {ok: true, names: text ? text.slice(0, -1).split('\n') : []};
  case 'report':
    var ok = call(m, '_vp_report', [bytes], [q.name || '', q.historyAt, q.forgetHint]);
    return {ok: !!ok, bytes: resultBytes(m)};
  case 'sheet':
    ok = call(m, '_vp_sheet', [bytes], [q.name]);
    return {ok: !!ok, bytes: resultBytes(m)};
  case 'merge':
    ok = call(m, '_vp_merge', [bytes, q.other], []);
    return {ok: !!ok, bytes: resultBytes(m), counts: [m._vp_count(0), m._vp_count(1), m._vp_count(2)]};
  case 'forget':
    var touched = call(m, '_vp_forget', [bytes], [q.name]);
    return {ok: touched > 0, bytes: resultBytes(m), counts: [m._vp_count(0), m._vp_count(1), m._vp_count(2)]};
  }
  throw new Error('unknown question ' + q.what);
}

self.onmessage = function(e) {
  var q = e.data;
  module().then(function(m) {
    var a = answer(m, q);
    a.id = q.id;
    self.postMessage(a, a.bytes ? [a.bytes.buffer] : []);
  }).catch(function(err) {
    self.postMessage({id: q.id, error: String(err)});
  });
};
