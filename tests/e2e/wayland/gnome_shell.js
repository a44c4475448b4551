// The GNOME Shell end-to-end test's session bus client, run with gjs:
//   shot FILE       the whole stage as a PNG, asked of org.gnome.Shell.Screenshot
//                   as gnome-screenshot asks it: from the name org.gnome.Screenshot
//                   (the shell answers only the names it trusts)
//   input STEP...   input through org.gnome.Mutter.RemoteDesktop, as a remote
//                   desktop client sends it: key:CODE (press and release of a
//                   Linux key code), press:CODE, release:CODE, move:DX,DY
//                   (relative), click, sleep:MS
//   idletime        the idle monitor's milliseconds without input
const {Gio, GLib} = imports.gi;

const bus = Gio.DBus.session;

function call(name, path, iface, method, args, type) {
    return bus.call_sync(name, path, iface, method, args, type ? new GLib.VariantType(type) : null,
        Gio.DBusCallFlags.NONE, 10000, null);
}

function sleep(ms) {
    const loop = new GLib.MainLoop(null, false);
    GLib.timeout_add(GLib.PRIORITY_DEFAULT, ms, () => { loop.quit(); return GLib.SOURCE_REMOVE; });
    loop.run();
}

const [mode, ...rest] = ARGV;
if (mode === 'shot') {
    const owned = call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
        new GLib.Variant('(su)', ['org.gnome.Screenshot', 4]), '(u)').deepUnpack()[0];
    if (owned !== 1) throw new Error(`org.gnome.Screenshot is owned by another (${owned})`);
    const [ok, file] = call('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
        'Screenshot', new GLib.Variant('(bbs)', [false, false, rest[0]]), '(bs)').deepUnpack();
    if (!ok) throw new Error('the shell took no screenshot');
    print(file);
} else if (mode === 'input') {
    const rd = 'org.gnome.Mutter.RemoteDesktop';
    const [session] = call(rd, '/org/gnome/Mutter/RemoteDesktop', rd, 'CreateSession', null, '(o)').deepUnpack();
    const step = (method, args, type) => call(rd, session, `${rd}.Session`, method, new GLib.Variant(type, args), null);
    call(rd, session, `${rd}.Session`, 'Start', null, null);
    // The session's virtual devices come a moment after its start; input before that is lost.
    sleep(500);
    for (const word of rest) {
        const [what, value = ''] = word.split(':');
        const code = parseInt(value);
        if (what === 'key') {
            step('NotifyKeyboardKeycode', [code, true], '(ub)');
            sleep(80);
            step('NotifyKeyboardKeycode', [code, false], '(ub)');
        } else if (what === 'press' || what === 'release') {
            step('NotifyKeyboardKeycode', [code, what === 'press'], '(ub)');
        } else if (what === 'move') {
            const [dx, dy] = value.split(',').map(Number);
            step('NotifyPointerMotionRelative', [dx, dy], '(dd)');
        } else if (what === 'click') {
            step('NotifyPointerButton', [0x110, true], '(ib)');
            sleep(80);
            step('NotifyPointerButton', [0x110, false], '(ib)');
        } else if (what === 'sleep') {
            sleep(code);
        } else {
            throw new Error(`unknown step ${word}`);
        }
        sleep(100);
    }
    call(rd, session, `${rd}.Session`, 'Stop', null, null);
} else if (mode === 'idletime') {
    const monitor = 'org.gnome.Mutter.IdleMonitor';
    print(call(monitor, '/org/gnome/Mutter/IdleMonitor/Core', monitor, 'GetIdletime', null, '(t)').deepUnpack()[0]);
} else {
    printerr('usage: gjs gnome_shell.js shot FILE | input STEP... | idletime');
    imports.system.exit(2);
}
