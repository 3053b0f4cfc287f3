"""The names a screen reader's AT-SPI gives the roles the tests look for. The wording is
AT-SPI's and changes between its versions (a push button is "push button" in at-spi2-core 2.46,
"button" in 2.56); the role is what the program or Qt sets, so the tests name roles by AT-SPI's
own constant and compare the name this AT-SPI gives it."""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def role_names(*roles):
    """{constant name: this AT-SPI's name} for constants of Atspi.Role such as "PUSH_BUTTON"."""
    return {role: Atspi.role_get_name(getattr(Atspi.Role, role)) for role in roles}


PUSH_BUTTON = role_names("PUSH_BUTTON")["PUSH_BUTTON"]
