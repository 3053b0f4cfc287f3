"""What a screen reader reads of a program, through AT-SPI with pyatspi; run by
accessibility_bus.py in the test's own D-Bus session, never imported by a test.

    at_spi_reader.py tree APPLICATION     one JSON document: the application's whole tree
    at_spi_reader.py trees APPLICATION    a JSON list: the tree of each application so named
    at_spi_reader.py listen EVENT...      one JSON line per event, after a line "ready"

A node of the tree: role, name, description, states (AT-SPI's state names), relations
({relation type: [index paths of the targets]}), children; text, value (current, minimum,
maximum), key_bindings (one per action) and extents (x, y, width, height on the screen) where
the control has those interfaces. An index path is the list of child indices from the
application down to the node.

pyatspi keeps its bus connection for the life of its process, so each reading is a process of
its own: every test has a bus of its own.
"""

import json
import sys
import time

import pyatspi


def _index_path(accessible):
    path = []
    while accessible is not None and accessible.getRole() != pyatspi.ROLE_APPLICATION:
        path.append(accessible.getIndexInParent())
        accessible = accessible.parent
    return path[::-1]


def _interfaces(accessible):
    try:
        return set(accessible.get_interfaces())
    except Exception:  # an object that went away while it was read
        return set()


def _node(accessible):
    interfaces = _interfaces(accessible)
    node = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "states": sorted(pyatspi.stateToString(state).lower() for state in
                         accessible.getState().getStates()),
        "relations": {
            pyatspi.relationToString(relation.getRelationType()).lower():
                [_index_path(relation.getTarget(i)) for i in range(relation.getNTargets())]
            for relation in accessible.getRelationSet()
        },
    }
    if "Text" in interfaces:
        text = accessible.queryText()
        node["text"] = text.getText(0, text.characterCount)
    if "Value" in interfaces:
        value = accessible.queryValue()
        node["value"] = [value.currentValue, value.minimumValue, value.maximumValue]
    if "Component" in interfaces:
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        node["extents"] = [extents.x, extents.y, extents.width, extents.height]
    if "Action" in interfaces:
        action = accessible.queryAction()
        node["key_bindings"] = [action.getKeyBinding(i) for i in range(action.nActions)]
    node["children"] = [_node(child) for child in accessible if child is not None]
    return node


def trees(application_name):
    desktop = pyatspi.Registry.getDesktop(0)
    return [{"role": application.getRoleName(), "name": application.name,
             "children": [_node(child) for child in application if child is not None]}
            for application in desktop
            if application is not None and application.name == application_name]


def tree(application_name):
    found = trees(application_name)
    return found[0] if found else None


def listen(event_types):
    def received(event):
        print(json.dumps({"time": time.monotonic(), "type": event.type,
                          "detail1": event.detail1, "path": event.source.path}), flush=True)

    pyatspi.Registry.registerEventListener(received, *event_types)
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    command, *arguments = sys.argv[1:]
    if command == "tree":
        print(json.dumps(tree(arguments[0]), ensure_ascii=False))
    elif command == "trees":
        print(json.dumps(trees(arguments[0]), ensure_ascii=False))
    elif command == "listen":
        listen(arguments)
    else:
        sys.exit(f"unknown command {command!r}")
