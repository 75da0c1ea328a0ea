// Runs one of the tests' programs built for the browser (runner.html?NAME
// loads NAME.js; runner.html?NAME&A&B passes it the arguments A and B) and
// keeps what it prints for the test that drives the page:
// window.vpRun = {lines, exitCode}.
'use strict';

window.vpRun = {lines: [], exitCode: null, error: null, subtitle: ''};
var vpQuery = location.search.slice(1).split('&').map(decodeURIComponent);
var Module = {
  arguments: vpQuery.slice(1),
  print: function(line) { window.vpRun.lines.push(line); },
  printErr: function(line) { console.warn(line); },
  onExit: function(code) { window.vpRun.exitCode = code; },
  onAbort: function(what) { window.vpRun.error = String(what); },
  // What a game's page would show beside its picture.
  vpPage: {subtitle: function(words) { window.vpRun.subtitle = words; }},
};
// The runtime ends by throwing its exit status: an error only before that.
window.addEventListener('error', function(e) {
  if (window.vpRun.exitCode === null) window.vpRun.error = String(e.message);
});
// An argument @T holds the program back until the wall clock reads T
// (milliseconds since 1970), so that programs in two tabs start together.
var vpStart = Number((Module.arguments.filter(function(a) { return a[0] === '@'; })[0] || '@0').slice(1));
Module.arguments = Module.arguments.filter(function(a) { return a[0] !== '@'; });
setTimeout(function() {
  var program = document.createElement('script');
  program.src = vpQuery[0] + '.js';
  document.head.appendChild(program);
}, Math.max(0, vpStart - Date.now()));
