// Lumio's eyes and hands inside KWin. A Wayland client can neither see other programs' windows
// nor place its own, so Lumio loads this script: it reports every change of the windows (their
// stacking, the active one, class, caption, frame) to Lumio over D-Bus, and carries out what Lumio
// asks in return (bring a chat window forward, put Lumio's panel at a place). Lumio's requests come
// as the replies of a call the script always keeps waiting at Lumio, since a script cannot be
// called over D-Bus itself.

var Service = "io.lumio.KWinBridge";
var Path = "/KWinBridge";
var Interface = "io.lumio.KWinBridge";

function describe(c) {
    var g = c.frameGeometry;
    return {
        id: String(c.internalId),
        cls: String(c.resourceClass),
        caption: String(c.caption),
        pid: c.pid,
        x: g.x, y: g.y, w: g.width, h: g.height
    };
}

function report() {
    var windows = [];
    // Bottom first. KWin tells each window's place in the stacking, not the stacking as a list.
    var order = workspace.clientList().slice();
    order.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
    for (var i = 0; i < order.length; ++i) {
        var c = order[i];
        if (c && !c.deleted && !c.desktopWindow && !c.dock && !c.minimized)
            windows.push(describe(c));
    }
    var active = workspace.activeClient;
    callDBus(Service, Path, Interface, "windowsChanged",
             JSON.stringify({active: active ? String(active.internalId) : "", windows: windows}));
}

function findById(id) {
    var all = workspace.clientList();
    for (var i = 0; i < all.length; ++i)
        if (String(all[i].internalId) === id)
            return all[i];
    return null;
}

function watch(c) {
    if (!c)
        return;
    c.frameGeometryChanged.connect(report);
    c.captionChanged.connect(report);
    if (c.stackingOrderChanged)
        c.stackingOrderChanged.connect(report);
}

function carryOut(request) {
    var c = findById(request.id);
    if (!c)
        return;
    if (request["do"] === "activate") {
        if (c.minimized)
            c.minimized = false;
        workspace.activeClient = c;
    } else if (request["do"] === "place") {
        var g = c.frameGeometry;
        c.frameGeometry = {x: request.x, y: request.y, width: g.width, height: g.height};
        if (request.keepAbove)
            c.keepAbove = true;
    }
}

function waitForRequests() {
    callDBus(Service, Path, Interface, "nextRequests", function (requests) {
        var list = [];
        try {
            list = JSON.parse(requests);
        } catch (e) {
        }
        for (var i = 0; i < list.length; ++i)
            carryOut(list[i]);
        waitForRequests();
    });
}

var initial = workspace.clientList();
for (var i = 0; i < initial.length; ++i)
    watch(initial[i]);
workspace.clientAdded.connect(function (c) { watch(c); report(); });
workspace.clientRemoved.connect(report);
workspace.clientActivated.connect(report);
workspace.clientMinimized.connect(report);
workspace.clientUnminimized.connect(report);
report();
waitForRequests();
