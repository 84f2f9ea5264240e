#!/usr/bin/python3
"""What a screen reader finds in every window state of the program.

Runs the scenes program in hold mode (quorvel-screenshots --hold THEME) on an X
display with accessibility on, and for each window state reads the program's
windows over AT-SPI, as Orca does: every control a person reaches by Tab or by
pointing, and every grid, list and chart, is listed with its role, name and
description. Exits 1 when any of them has no name.

    atspi_names.py SCENES_PROGRAM THEME [DUMP_FILE]
"""
import os
import subprocess
import sys
import time

import pyatspi

ACTING = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_LINK,
}
SHOWING_DATA = {
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_CHART, pyatspi.ROLE_CANVAS,
}


def program_windows(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return [w for w in app if w is not None and w.getState().contains(pyatspi.STATE_SHOWING)]
        except Exception:
            continue
    return []


def labelled_by(node):
    """The text of the labels a control names as its own (its caption's buddy relation)."""
    names = []
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for index in range(relation.getNTargets()):
                    names.append((relation.getTarget(index).name or "").strip())
    except Exception:
        pass
    return " ".join(n for n in names if n)


def walk(node, depth, lines, unnamed):
    try:
        role = node.getRole()
        states = node.getState()
        name = (node.name or "").strip()
        description = (node.description or "").strip()
    except Exception:
        return
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    # On this platform a chooser's name is its current choice; what it is
    # for comes from the caption it is labelled by, and that is what counts.
    if role == pyatspi.ROLE_COMBO_BOX:
        caption = labelled_by(node)
        description = ("%s; %s" % (description, "value \"%s\"" % name)).strip("; ")
        name = caption
    reachable = states.contains(pyatspi.STATE_FOCUSABLE) or role in ACTING
    enabled = states.contains(pyatspi.STATE_SENSITIVE) or states.contains(pyatspi.STATE_ENABLED)
    counted = enabled and (reachable or role in SHOWING_DATA)
    if counted or name:
        mark = "  !! no name" if counted and not name else ""
        lines.append("%s%s \"%s\"%s%s" % ("  " * depth, node.getRoleName(), name,
                                          (" — " + description) if description else "", mark))
        if mark:
            unnamed.append("%s \"%s\"" % (node.getRoleName(), node.parent.name if node.parent else ""))
    # Rows of a grid are named by their cells; the grid itself is what counts.
    # A spin box's or chooser's own text box is part of the named control.
    if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_COMBO_BOX,
                pyatspi.ROLE_SPIN_BUTTON):
        return
    for index in range(node.childCount):
        walk(node.getChildAtIndex(index), depth + 1, lines, unnamed)


def main():
    program, theme = sys.argv[1], sys.argv[2]
    dump = open(sys.argv[3], "w", encoding="utf-8") if len(sys.argv) > 3 else sys.stdout
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    scenes = subprocess.Popen([program, "--hold", theme], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              env=env, text=True)
    faults = []
    seen = 0
    for line in scenes.stdout:
        line = line.strip()
        if not line.startswith("SCENE "):
            continue
        scene = line[len("SCENE "):]
        windows = []
        for _ in range(40):  # the bridge announces a new window a moment after it shows
            time.sleep(0.15)
            windows = program_windows(scenes.pid)
            if windows:
                break
        time.sleep(0.3)
        windows = program_windows(scenes.pid)
        lines, unnamed = [], []
        for window in windows:
            walk(window, 1, lines, unnamed)
        seen += 1
        print("== %s" % scene, file=dump)
        print("\n".join(lines), file=dump)
        if not windows:
            faults.append("%s: no window reached over AT-SPI" % scene)
        faults += ["%s: %s" % (scene, u) for u in unnamed]
        scenes.stdin.write("\n")
        scenes.stdin.flush()
    scenes.wait()
    for fault in faults:
        print("unnamed: " + fault, file=sys.stderr)
    print("%d window states read, %d controls without a name" % (seen, len(faults)), file=sys.stderr)
    sys.exit(1 if faults or scenes.returncode != 0 or seen == 0 else 0)


if __name__ == "__main__":
    main()
