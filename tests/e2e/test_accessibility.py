"""The window as a screen reader finds it: the program with its accessibility on
(QT_LINUX_ACCESSIBILITY_ALWAYS_ON), in a D-Bus session of the test's own with the AT-SPI bus,
its tree read through pyatspi as Orca reads it: roles, names, descriptions, states, relations,
texts, values and key bindings, at start, after a pattern check and a drawing run, in a failure
box and in the two dialogs."""

import os
import unittest

import main_window as mw
from accessibility_bus import AccessibilityBus
from at_spi_roles import role_names
from session import Session, main, wait_until

APPLICATION = "nubireka"  # the application title, also the failure box's caption
WINDOW = "ヌビレカ"
PATTERN_BOX_NAME = mw.LABEL[2]  # the label's caption names the pattern box
IMAGE1 = ("パターン表示", "確認したパターン文字を大きな太字で表示します")
IMAGE2 = ("立体視画像", "平行法で見るランダムドット立体視画像です")
PROGRESS_BAR = "描画の進行状況"
ACCESS_KEYS = ("Alt+A", "Alt+D", "Alt+P", "Alt+C", "Alt+S")
VALUE_CHANGED = "object:property-change:accessible-value"
RUN_VALUES = 4000
PRINT_DIALOG = "印刷"


ROLE = role_names("FRAME", "IMAGE", "TEXT", "LABEL", "PUSH_BUTTON", "PROGRESS_BAR", "ALERT",
                  "DIALOG")


def nodes(tree):
    """Every node of the tree, parents before children."""
    yield tree
    for child in tree.get("children", ()):
        yield from nodes(child)


def node_at(tree, path):
    for index in path:
        tree = tree["children"][index]
    return tree


def found(tree, role, name=None):
    """The nodes of that role (and name, when given)."""
    return [node for node in nodes(tree)
            if node.get("role") == role and (name is None or node.get("name") == name)]


def only(tree, role, name=None):
    matches = found(tree, role, name)
    if len(matches) != 1:
        raise AssertionError(f"{len(matches)} nodes {role!r} {name!r} in the tree")
    return matches[0]


def showing(node):
    return {"showing", "visible"} <= set(node["states"])


def top_level(tree, role, name):
    """The application's top-level node of that role and name, or None."""
    return next((node for node in tree["children"]
                 if node["role"] == role and node["name"] == name), None)


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.session = self.enterContext(Session())
        self.bus = self.enterContext(AccessibilityBus(self.session))
        # The print dialog needs the tests' own print server (CTest names it); without one,
        # the program is given a server that is not there, never the machine's.
        self.test_print_server = "CUPS_SERVER" in os.environ
        if not self.test_print_server:
            self.session.environment["CUPS_SERVER"] = os.path.join(self.session.folder, "none")
        self.window = self.session.start_program()

    def read_tree(self, accept=lambda tree: True, what="the window's tree"):
        """The tree once the frame is in it and ``accept`` holds."""
        return self.bus.wait_tree(
            APPLICATION,
            lambda tree: top_level(tree, ROLE["FRAME"], WINDOW) and accept(tree), what)

    def image(self, tree, name_and_description):
        name, description = name_and_description
        node = only(tree, ROLE["IMAGE"], name)
        self.assertEqual(node["description"], description)
        return node

    def test_the_window_and_its_controls_at_start(self):
        tree = self.read_tree()
        frames = [node for node in tree["children"] if node["role"] == ROLE["FRAME"]]
        self.assertEqual([frame["name"] for frame in frames], [WINDOW])
        self.assertIn("active", frames[0]["states"])

        # Both image controls are shown at start, the blank pattern surface beneath.
        for image in (IMAGE1, IMAGE2):
            self.assertTrue(showing(self.image(tree, image)), image)

        edit = only(tree, ROLE["TEXT"])
        label = only(tree, ROLE["LABEL"])
        self.assertEqual(edit["name"], PATTERN_BOX_NAME)
        self.assertEqual(edit["text"], mw.EDIT[2])
        self.assertIn("focused", edit["states"])
        self.assertEqual(label["name"], mw.LABEL[2])
        [label_path] = edit["relations"]["labelled by"]
        [edit_path] = label["relations"]["label for"]
        self.assertIs(node_at(tree, label_path), label)
        self.assertIs(node_at(tree, edit_path), edit)
        # The label has nothing to press and so no access key.
        self.assertFalse(any(label.get("key_bindings", ())), label)

        buttons = {node["name"]: node for node in found(tree, ROLE["PUSH_BUTTON"])}
        self.assertEqual(set(buttons), {caption for _, _, caption in mw.BUTTONS})
        for (_, _, caption), key in zip(mw.BUTTONS, ACCESS_KEYS):
            self.assertEqual(buttons[caption]["key_bindings"][0], key, caption)

        progress = only(tree, ROLE["PROGRESS_BAR"], PROGRESS_BAR)
        self.assertFalse(showing(progress))

        # What the pattern box reads follows its text.
        self.session.key("ctrl+a")
        self.session.type("AB")
        self.read_tree(lambda tree: only(tree, ROLE["TEXT"])["text"] == "AB",
                       "the pattern box's text")

    def test_the_shown_image_and_the_progress_after_a_check_and_a_run(self):
        self.session.type("あい")
        self.session.key("alt+a")
        mw.wait_for_preview(self.session, self.window)
        tree = self.read_tree(lambda tree: not showing(self.image(tree, IMAGE2)),
                              "the picture hidden after the pattern check")
        self.assertTrue(showing(self.image(tree, IMAGE1)))

        with self.bus.listen(VALUE_CHANGED) as listener:
            # A query answered means the program also took the listener's registration.
            self.read_tree()
            self.session.key("alt+d")
            mw.wait_for_picture(self.session, self.window)
            tree = self.read_tree(lambda tree: not showing(self.image(tree, IMAGE1)),
                                  "the pattern preview hidden after the run")
            # The run sets the value 4000 times: 0, then each cycle's number up to 3999.
            wait_until(lambda: len(listener.events) >= RUN_VALUES, what="the value changes")
            self.assertEqual(len(listener.events), RUN_VALUES)
        self.assertTrue(showing(self.image(tree, IMAGE2)))
        progress = only(tree, ROLE["PROGRESS_BAR"], PROGRESS_BAR)
        self.assertFalse(showing(progress))
        self.assertEqual(progress["value"], [3999, 0, 4000])

    def test_a_failed_save_shows_a_readable_failure_box(self):
        mw.draw(self.session, self.window, "あい")
        target = os.path.join(self.session.folder, "missing", "picture.bmp")
        mw.save_as(self.session, self.window, target)
        self.session.wait_window(APPLICATION)
        tree = self.read_tree(lambda tree: top_level(tree, ROLE["ALERT"], APPLICATION),
                              "the failure box")
        box = top_level(tree, ROLE["ALERT"], APPLICATION)
        texts = [node["name"] for node in nodes(box) if node["role"] == ROLE["LABEL"]]
        self.assertIn(f"ファイル {target} を作成できません.", texts)
        self.assertEqual([node["name"] for node in found(box, ROLE["PUSH_BUTTON"])], ["OK"])

    def check_dialog(self, key, title):
        """Opens the dialog with the key and checks that a screen reader finds it by its title,
        with named buttons; closes it again with Escape."""
        self.session.focus(self.window)
        self.session.key(key)
        self.session.wait_window(title)
        tree = self.read_tree(lambda tree: top_level(tree, ROLE["DIALOG"], title), title)
        buttons = [node["name"]
                   for node in found(top_level(tree, ROLE["DIALOG"], title), ROLE["PUSH_BUTTON"])]
        self.assertTrue(buttons and all(buttons), f"{title}: buttons named {buttons}")
        self.session.focus(self.session.wait_window(title))
        self.session.key("Escape")
        wait_until(lambda: not self.session.find_windows(title), what=f"{title} to close")

    def test_the_save_dialog_is_readable(self):
        mw.draw(self.session, self.window, "あい")
        self.check_dialog("alt+s", mw.SAVE_DIALOG)

    def test_the_print_dialog_is_readable(self):
        if not self.test_print_server:
            self.skipTest("no print server of the tests' own (CTest gives one: CUPS_SERVER)")
        mw.draw(self.session, self.window, "あい")
        self.check_dialog("alt+p", PRINT_DIALOG)

if __name__ == "__main__":
    main()
