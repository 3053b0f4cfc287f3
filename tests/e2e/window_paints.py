"""Whether the program's window paints: a window of another client is mapped over part of the
picture and removed, and the part must show the picture again, which only a window whose
program paints can do.

    shown = main_window.draw(session, window, "AB12")
    ...
    assert_paints_again(session, window, shown, within=4.0)   # AssertionError when it does not
"""

import subprocess

import main_window as mw

# The left of the image area, where neither the print dialog nor a failure box (both centred
# on the screen) stands; the cover lies inside it (screen coordinates; the client area is at
# (3, 30)).
CHECKED_AREA = (mw.IMAGE_AREA[0], mw.IMAGE_AREA[1], 200, mw.IMAGE_AREA[3])
COVER_GEOMETRY = "120x120+50+150"


def checked_area(shot):
    return shot.crop(*CHECKED_AREA).rgb


def assert_paints_again(session, window, shown, within, what="the window"):
    """Covers and uncovers the checked area; fails unless it shows what ``shown`` showed there
    within ``within`` seconds of being uncovered."""
    cover = subprocess.Popen(
        ["xmessage", "-geometry", COVER_GEOMETRY, "cover"],
        env=session.environment, stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        session.wait_window("xmessage", 5)
        session.wait_for_shot(window, lambda shot: checked_area(shot) != checked_area(shown),
                              f"the cover over {what}", "covered", 5)
    finally:
        cover.kill()
        cover.wait()
    try:
        session.wait_for_shot(window, lambda shot: checked_area(shot) == checked_area(shown),
                              f"{what} painted again", "uncovered", within)
    except TimeoutError:
        raise AssertionError(f"{what} did not paint again within {within} s of being "
                             "uncovered") from None
