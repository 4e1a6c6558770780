// Before a test program's main under node: the machine's folders appear at
// their own paths, through the runtime's own file layer (so that standard
// output can still be captured; the program keeps its own /dev and /proc),
// the working folder is the one node runs in, GoogleTest's temporary folder
// is the program's own, and SDL, which asks the browser for gamepads and
// window events, finds a window without any.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  var fs = require('fs');
  fs.readdirSync('/').forEach(function (name) {
    var dir = '/' + name;
    if (name === 'dev' || name === 'proc' || name === 'sys' || !fs.statSync(dir).isDirectory()) return;
    if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
    FS.mount(NODEFS, { root: dir }, dir);
  });
  // Every process of the runtime is number 42, so the tests' files named
  // after it would meet: each program gets a temporary folder of its own.
  var tmp = fs.mkdtempSync('/tmp/cota-node-');
  ENV['TEST_TMPDIR'] = tmp + '/';
  process.on('exit', function () { fs.rmSync(tmp, { recursive: true, force: true }); });
  try {
    FS.chdir(process.cwd());
  } catch (e) {
    // a folder of the program's own: it starts at /
  }
  // Set only now: the runtime has already decided it runs under node.
  var quiet = {
    addEventListener: function () {},
    removeEventListener: function () {},
    querySelector: function () { return null; },
  };
  if (typeof window === 'undefined') globalThis.window = quiet;
  if (typeof document === 'undefined') globalThis.document = quiet;
  if (typeof navigator === 'undefined') globalThis.navigator = { getGamepads: function () { return []; } };
  // The event targets "window" and "document", looked up when the program loaded.
  if (typeof specialHTMLTargets !== 'undefined') specialHTMLTargets[1] = specialHTMLTargets[2] = quiet;
});
