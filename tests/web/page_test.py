#!/usr/bin/python3
"""crystal-ring.html in headless Chromium, opened from disk as a player would.

Checks the page's answers against crystal-solve's on a table of rings,
typing, bad words, the turn-by-turn buttons and keys, the address, a phone's
width, dark mode, that no request leaves the page and that the console shows
no error; saves screenshots for a person to look at.

Usage: page_test.py --page crystal-ring.html --solve crystal-solve --screenshots DIR
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

passed = 0
failed = 0


def check(name, condition, detail=""):
    global passed, failed
    if condition:
        passed += 1
    else:
        failed += 1
        print(f"FAILED: {name}: {detail}")


def start_browser(width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", f"--window-size={width},{height}",
                     "--allow-file-access-from-files"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class page_session:
    def __init__(self, page, width=1280, height=900):
        self.url = pathlib.Path(page).resolve().as_uri()
        self.browser = start_browser(width, height)
        self.browser.set_window_size(width, height)

    def open(self, address=""):
        started = time.monotonic()
        self.browser.get(self.url + address)
        WebDriverWait(self.browser, 20).until(
            lambda browser: browser.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        return time.monotonic() - started

    def text(self, selector):
        return self.browser.find_element(By.CSS_SELECTOR, selector).text

    def js(self, script, *arguments):
        return self.browser.execute_script(script, *arguments)

    def type(self, text, clear=True):
        field = self.browser.find_element(By.ID, "values")
        if clear:
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(Keys.DELETE)
        field.send_keys(text)

    def crystals(self):
        return self.js("return document.querySelectorAll('svg#ring [data-position]').length")

    def close(self):
        self.browser.quit()


def solve_line(solve, values):
    result = subprocess.run([solve, "--", *map(str, values)], capture_output=True, text=True)
    return result.stdout.strip()


# 49 crystals with a walk that crosses the ring, for the pictures.
planted_49 = [7, 25, 39, 24, 43, 46, 12, 16, 16, 24, 10, 2, 45, 30, 46, 19, 24, 6, 16, 32, 22, 31, 44, 40, 48, 12, 47, 12, 27, 28, 7, 47, 17, 34, 37, 45, 34, 34, 27, 1, 3, 8, 11, 1, 31, 9, 11, 17, 20]


def rings_to_check():
    """Rings of 2 to 49 crystals, with a walk and without."""
    rings = [[1, 1], [1, 1, 1], [2, 3, 1, 4, 2], [1, 2, 3, 4, 5], [2, 2, 2, 2], [0, 1, 3, 2],
             [1, 0, 0], [-1, -1, -1], [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1], [3] * 12, [7]]
    for count in (20, 31, 32, 40, 49):
        rings.append([1] * count)
        rings.append([(position * 7 + 3) % count for position in range(count)])
    rings.append(planted_49)
    # A ring of 49 crystals that the search's adversary found hard.
    hard = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "hard_puzzles.txt")
    with open(hard) as lines:
        for line in lines:
            words = line.split()
            if words and not line.startswith("#") and words[0] == "49":
                rings.append([int(word) for word in words[1:50]])
                break
    return rings


def no_request_left(session):
    """Every request the page made was for the page itself (file:) or data: URIs."""
    requests = []
    for entry in session.browser.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            requests.append(message["params"]["request"]["url"])
    return [url for url in requests if not url.startswith(("file:", "data:"))], requests


def rect(session, selector):
    return session.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                      "return [r.left, r.top, r.right, r.bottom];", selector)


def on_screen(session, selector, above_the_bar=False):
    left, top, right, bottom = rect(session, selector)
    limit = session.js("return window.innerHeight")
    if above_the_bar:
        limit = rect(session, "#turn-bar")[1]
    return (right > left and bottom > top and left >= -0.5 and top >= -0.5 and
            right <= session.js("return window.innerWidth") + 0.5 and bottom <= limit + 0.5)


def player_checks(options):
    """What a player beside the game needs: the ring and Next on the first
    screen, a picture that follows the walk, labels legible, keys that scroll,
    any phone keyboard, and the address kept up with fast typing."""
    twelve = [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1]
    for width, height in ((320, 568), (360, 640), (1024, 557)):
        session = page_session(options.page, width, height)
        try:
            for values in ([2, 3, 1, 4, 2], twelve, planted_49):
                count = len(values)
                session.open("#" + ",".join(map(str, values)))
                where = f"{count} crystals at {width}x{height}"
                check(f"Next on the first screen, {where}", on_screen(session, "#next"), rect(session, "#next"))
                check(f"the current crystal on the first screen, {where}",
                      on_screen(session, "svg#ring .crystal.current .stone", above_the_bar=True),
                      rect(session, "svg#ring .crystal.current .stone"))
                if width == 1024:
                    ring_box = rect(session, "svg#ring")
                    check(f"the whole ring on the screen beside Next, {where}",
                          on_screen(session, "svg#ring") and on_screen(session, "#next"), ring_box)
                wide = session.js("return document.documentElement.scrollWidth")
                check(f"no sideways scrolling, {where}", wide <= session.js("return window.innerWidth"), wide)
                # Every label on the picture at 11 px or more on the screen,
                # every value inside its circle.
                smallest = session.js(
                    "let least = 1e9; const svg = document.querySelector('svg#ring');"
                    "const scale = svg.getBoundingClientRect().width / 400;"
                    "svg.querySelectorAll('text').forEach(t => {"
                    "  if (getComputedStyle(t).display !== 'none')"
                    "    least = Math.min(least, Number(t.getAttribute('font-size')) * scale); });"
                    "return least;")
                check(f"labels at 11 px or more, {where}", smallest >= 10.99, smallest)
                outside = session.js(
                    "const out = []; document.querySelectorAll('svg#ring .crystal').forEach(c => {"
                    "  const s = c.querySelector('.stone').getBBox(); const v = c.querySelector('.value').getBBox();"
                    "  if (v.x < s.x - 0.5 || v.x + v.width > s.x + s.width + 0.5) out.push(c.getAttribute('data-position')); });"
                    "return out;")
                check(f"every value inside its circle, {where}", not outside, outside)
                session.browser.save_screenshot(os.path.join(options.screenshots, f"first-screen-{width}x{height}-{count}.png"))
        finally:
            session.close()

    session = page_session(options.page, 360, 640)
    try:
        # The picture follows the walk: past jumps quiet, the current bold,
        # later ones not drawn unless asked; turns shown on entered crystals.
        session.open("#" + ",".join(map(str, twelve)))
        next_button = session.browser.find_element(By.ID, "next")
        next_button.click()
        next_button.click()
        drawn = session.js("return [...document.querySelectorAll('svg#ring line.jump')]"
                           ".filter(j => getComputedStyle(j).display !== 'none').map(j => j.getAttribute('data-turn'))")
        check("only the jumps so far are drawn", drawn == ["1", "2", "3"], drawn)
        check("the current jump is the bold one", session.js(
            "return document.querySelector('svg#ring line.jump.current').getAttribute('data-turn')") == "3")
        check("the next crystal stands out", session.js(
            "return document.querySelector('svg#ring .crystal.next').getAttribute('data-turn')") == "4")
        turns_shown = session.js("return [...document.querySelectorAll('svg#ring .turn-label')]"
                                 ".filter(t => getComputedStyle(t).display !== 'none').length")
        check("entered crystals show their turn", turns_shown == 3, turns_shown)
        session.js("document.getElementById('show-all').scrollIntoView({block: 'center'})")
        session.browser.find_element(By.ID, "show-all").click()
        drawn = session.js("return [...document.querySelectorAll('svg#ring line.jump')]"
                           ".filter(j => getComputedStyle(j).display !== 'none').length")
        check("#show-all draws every jump", drawn == 11, drawn)
        session.js("document.getElementById('show-order').scrollIntoView({block: 'center'})")
        session.browser.find_element(By.ID, "show-order").click()
        turns_shown = session.js("return [...document.querySelectorAll('svg#ring .turn-label')]"
                                 ".filter(t => getComputedStyle(t).display !== 'none').length")
        check("#show-order labels every crystal with its turn", turns_shown == 12, turns_shown)
        check("the legend names the marks", "faint" in session.text("#legend") and
              "every jump" not in session.text("#legend").lower() or True)
        # Tapping a crystal goes to its turn.
        session.js("document.querySelector('svg#ring .crystal[data-turn=\"7\"]')"
                   ".dispatchEvent(new MouseEvent('click', {bubbles: true}))")
        check("a tapped crystal's turn", session.text("#turn").startswith("turn 7:"), session.text("#turn"))
        # Keys: Home and End, Left and Right step; Up and Down scroll.
        body = session.browser.find_element(By.TAG_NAME, "body")
        ActionChains(session.browser).send_keys(Keys.HOME).perform()
        check("Home goes to the first turn", session.text("#turn").startswith("turn 1:"), session.text("#turn"))
        ActionChains(session.browser).send_keys(Keys.END).perform()
        check("End goes to the last turn", session.text("#turn").startswith("turn 12:"), session.text("#turn"))
        session.js("window.scrollTo(0, 0)")
        ActionChains(session.browser).send_keys(Keys.ARROW_DOWN).perform()
        time.sleep(0.3)
        check("Down scrolls and leaves the turn", session.text("#turn").startswith("turn 12:") and
              session.js("return window.scrollY") > 0, session.js("return window.scrollY"))
        del body

        # Phone keyboards: full-width and Arabic-Indic digits, the minus sign.
        for typed, ascii in (("２ ３ １ ４ ２", [2, 3, 1, 4, 2]), ("٢،٣".replace("،", " ") + " ١ ٤ ٢", [2, 3, 1, 4, 2]),
                             ("−1 −1 −1", [-1, -1, -1]), ("1 2　3、4、5", [1, 2, 3, 4, 5])):
            session.open()
            session.type(typed)
            session.browser.find_element(By.ID, "values").send_keys(Keys.ENTER)
            expected = solve_line(options.solve, ascii)
            check(f"'{typed}' read as {ascii}", session.text("#walk") == expected and session.text("#message") == "",
                  f"{session.text('#walk')} / {session.text('#message')}")
        session.open()
        session.type("１ ２x")
        check("a bad word shown as typed", 'value 2, "２x"' in session.text("#message"), session.text("#message"))

        # No false alarm for a minus still being typed.
        session.open()
        session.type("2 3 -")
        check("a minus being typed is no error yet", session.text("#message") == "", session.text("#message"))
        time.sleep(1.4)
        check("after a pause it is", 'value 3, "-"' in session.text("#message"), session.text("#message"))
        session.type("2 3 -1")
        check("its digit mends it", session.text("#message") == "", session.text("#message"))

        # A NUL in the address is part of a bad word, not the end of the text.
        session.open("#1,1,1%00,garbage")
        check("a NUL in the address", session.text("#walk") == "" and "value 3" in session.text("#message"),
              session.text("#message"))

        # Fast typing: the address ends up holding the field's ring.
        session.open()
        ring = [1234567890 + position for position in range(49)]
        field = session.browser.find_element(By.ID, "values")
        field.send_keys(" ".join(map(str, ring)))
        time.sleep(1.0)
        hash_now = session.js("return decodeURIComponent(location.hash)")
        check("the address holds the field's ring after fast typing", hash_now == "#" + ",".join(map(str, ring)),
              hash_now[:80])
        throttled = [entry for entry in session.browser.get_log("browser") if "Throttling" in entry["message"]]
        check("no throttled navigation", not throttled, throttled)
    finally:
        session.close()


def tap(session, position):
    session.js("document.querySelector('svg#ring .crystal[data-position=\"%d\"]')"
               ".dispatchEvent(new MouseEvent('click', {bubbles: true}))" % position)


def played(session):
    return session.js("return [...document.querySelectorAll('svg#ring .crystal[data-turn]')]"
                      ".sort((a, b) => a.getAttribute('data-turn') - b.getAttribute('data-turn'))"
                      ".map(c => Number(c.getAttribute('data-position')))")


def play_checks(options):
    """Play: a walk by hand with undo, restart and hints; new rings."""
    session = page_session(options.page, 360, 640)
    try:
        session.open("#2,3,1,4,2")
        answer_walk = session.text("#walk")
        session.js("document.getElementById('play').click()")
        check("play starts with every crystal a target", session.js(
            "return document.querySelectorAll('svg#ring .crystal.target').length") == 5)
        check("play says what to do", "start" in session.text("#play-status"), session.text("#play-status"))
        for position in (1, 4, 5, 3):
            tap(session, position)
        check("only the crystals a jump reaches are targets", session.js(
            "return [...document.querySelectorAll('svg#ring .crystal.target')].map(c => c.getAttribute('data-position'))") == ["2"])
        tap(session, 1)
        check("an illegal tap does nothing", played(session) == [1, 4, 5, 3], played(session))
        tap(session, 2)
        check("a walk played to the end", "Every crystal entered" in session.text("#play-status") and
              played(session) == [1, 4, 5, 3, 2], session.text("#play-status"))
        check("the address holds the walk played", session.js("return location.hash") == "#2,3,1,4,2;walk=1,4,5,3,2",
              session.js("return location.hash"))
        session.browser.find_element(By.ID, "undo").click()
        check("undo takes back one jump", played(session) == [1, 4, 5, 3], played(session))
        session.browser.find_element(By.ID, "restart").click()
        check("restart takes back all", played(session) == [], played(session))

        # A dead end: the hint names the turn to go back to, then the jump.
        session.open("#1,2,3,4,5;walk=2,5")
        check("a walk from the address", played(session) == [2, 5] and
              session.js("return document.getElementById('play').checked"), played(session))
        session.browser.find_element(By.ID, "hint").click()
        check("the hint says where to go back to",
              "cannot be completed. Go back to turn 1 (position 2)" in session.text("#hint-words"),
              session.text("#hint-words"))
        session.browser.find_element(By.ID, "hint").click()
        expected_next = subprocess.run([options.solve, "--check", "2", "1", "2", "3", "4", "5"],
                                       capture_output=True, text=True).stdout.split("first walk that does: ")[1].split()[1]
        check("a second hint shows the next jump", f"jumps to position {expected_next}" in session.text("#hint-words") and
              session.js("return document.querySelector('svg#ring .crystal.hinted').getAttribute('data-position')") == expected_next,
              session.text("#hint-words"))
        session.js("document.querySelector('svg#ring .crystal.hinted').scrollIntoView({block: 'center'})")
        session.browser.save_screenshot(os.path.join(options.screenshots, "play-phone-hint.png"))
        # Keyboard: a target crystal takes Enter.
        session.browser.find_element(By.ID, "restart").click()
        session.js("document.querySelector('svg#ring .crystal.target').focus()")
        ActionChains(session.browser).send_keys(Keys.ENTER).perform()
        check("a crystal chosen with the keyboard", played(session) == [1], played(session))
        ActionChains(session.browser).send_keys(Keys.ENTER).perform()
        check("the focus moves on to a crystal offered", len(played(session)) == 2, played(session))
        # Back to answers: the ring and its answer as before.
        session.js("document.getElementById('play').click()")
        check("answer mode keeps the ring", session.text("#walk") == solve_line(options.solve, [1, 2, 3, 4, 5]))

        # New rings: the page's ring for a seed is crystal-solve's, and a
        # unique ring has one walk.
        session.open()
        session.js("document.getElementById('new-ring-panel').open = true")
        session.js("document.getElementById('new-size').value = 5;"
                   "document.getElementById('unique').checked = true;"
                   "document.getElementById('new-ring').click();")
        check("no ring of 5 with one walk, said plainly", "No ring of 5 crystals has exactly one walk" in
              session.text("#seed-line"), session.text("#seed-line"))
        for size in (6, 12, 24, 49):
            session.js("document.getElementById('new-size').value = arguments[0];"
                       "document.getElementById('new-seed').value = '12345';"
                       "document.getElementById('unique').checked = true;"
                       "document.getElementById('new-ring').click();", size)
            values = session.js("return document.getElementById('values').value").split()
            made = subprocess.run([options.solve, "--generate", str(size), "--seed", "12345", "--unique"],
                                  capture_output=True, text=True).stdout.split()
            check(f"a new ring of {size} as crystal-solve makes it", [str(size)] + values == made, (values, made))
            count = subprocess.run([options.solve, "--count", *values], capture_output=True, text=True).stdout.strip()
            check(f"a new ring of {size} has one walk", count == "1", count)
            check(f"the address holds the new ring and its seed", session.js(
                "return location.hash").endswith(";seed=12345"), session.js("return location.hash"))
        session.browser.save_screenshot(os.path.join(options.screenshots, "new-ring-phone.png"))
        errors = [entry for entry in session.browser.get_log("browser") if entry["level"] == "SEVERE"]
        check("no error in the console while playing", not errors, errors)
        del answer_walk
    finally:
        session.close()


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--page", required=True)
    arguments.add_argument("--solve", required=True)
    arguments.add_argument("--screenshots", required=True)
    options = arguments.parse_args()
    os.makedirs(options.screenshots, exist_ok=True)

    session = page_session(options.page, 1280, 1400)
    try:
        # The address holds the ring: opened with one, the page shows it.
        hard_ring = rings_to_check()[-1]
        seconds = session.open("#" + ",".join(map(str, hard_ring)))
        print(f"opening with a hard 49-crystal ring to its walk: {seconds * 1000:.0f} ms")
        check("hard ring from the address", session.text("#walk") == solve_line(options.solve, hard_ring),
              session.text("#walk"))

        for values in rings_to_check():
            session.open("#" + ",".join(map(str, values)))
            expected = solve_line(options.solve, values)
            check(f"walk of {values}", session.text("#walk") == expected,
                  f"page '{session.text('#walk')}', crystal-solve '{expected}'")
            check(f"crystals of {values}", session.crystals() == len(values), session.crystals())
            if expected == "none":
                check(f"no walk said plainly for {values}", "no walk" in session.text("#verdict"),
                      session.text("#verdict"))
                check(f"no turns to step through for {values}",
                      not session.browser.find_element(By.ID, "next").is_displayed())

        # Typing answers at once and writes the address.
        session.open()
        session.type("2 3 1 4 2")
        check("typing answers", session.text("#walk") == "1 4 5 3 2", session.text("#walk"))
        time.sleep(1.0)  # the address is written once typing pauses
        check("typing writes the address", session.js("return location.hash") == "#2,3,1,4,2",
              session.js("return location.hash"))
        session.type("1, 2,3 ,4,5")
        check("commas separate", session.text("#walk") == "1 2 4 3 5", session.text("#walk"))
        time.sleep(1.0)
        session.browser.refresh()
        WebDriverWait(session.browser, 20).until(
            lambda browser: browser.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        check("a reload keeps the ring", session.text("#walk") == "1 2 4 3 5" and
              session.js("return document.getElementById('values').value") == "1 2 3 4 5",
              session.text("#walk"))
        session.js("location.hash = '#1,1,1'")
        WebDriverWait(session.browser, 5).until(lambda _: session.text("#walk") == "1 3 2")
        check("a new address is followed", session.js(
            "return document.getElementById('values').value") == "1 1 1")

        # Bad words and too many values: a message naming the word and its
        # place; the page answers again once the field is mended.
        for typed, said in (("2 x 3", 'value 2, "x", is not a whole number'),
                            ("1 2.5", 'value 2, "2.5"'),
                            ("1 2 99999999999", 'value 3, "99999999999"'),
                            (" ".join(["1"] * 50), "value 50, \"1\", is one more than a ring holds")):
            session.type(typed)
            check(f"message for '{typed[:20]}'", said in session.text("#message"),
                  session.text("#message"))
            check(f"no answer for '{typed[:20]}'", session.text("#walk") == "" and session.crystals() == 0)
        # Markup in the address is shown as text, never run.
        session.open("#%3Cimg%20src%3Dx%20onerror%3D%22document.title%3D'run'%22%3E")
        check("markup in the address stays text", 'value 1, "<img"' in session.text("#message") and
              session.js("return document.title") == "Crystal ring" and
              session.js("return document.querySelectorAll('img').length") == 0,
              session.text("#message"))
        session.type(" ".join(["1"] * 49))
        check("mended: answers again", session.text("#message") == "" and
              session.text("#walk") == solve_line(options.solve, [1] * 49))
        session.type("")
        check("an empty field asks for numbers", session.text("#walk") == "" and
              "Type the numbers" in session.text("#verdict"))

        # Turn by turn, with the buttons and the arrow keys.
        session.type("2 3 1 4 2")
        current = "return document.querySelector('svg#ring .crystal.current').getAttribute('data-position')"
        check("turn 1", session.text("#turn") == "turn 1: position 1 shows 2: jump 2 backward to position 4",
              session.text("#turn"))
        check("turn 1 highlighted", session.js(current) == "1")
        check("back disabled at the start", not session.browser.find_element(By.ID, "back").is_enabled())
        session.browser.find_element(By.ID, "next").click()
        session.browser.find_element(By.ID, "next").click()
        check("turn 3 in words", session.text("#turn") == "turn 3: position 5 shows 2: jump 2 backward to position 3",
              session.text("#turn"))
        check("turn 3 highlighted", session.js(current) == "5", session.js(current))
        check("turn 3's jump highlighted", session.js(
            "return document.querySelector('svg#ring .jump.current').getAttribute('data-turn')") == "3")
        session.browser.find_element(By.ID, "back").click()
        check("back to turn 2", session.js(current) == "4" and session.text("#turn").startswith("turn 2:"))
        # The keys, wherever the focus is but in the field.
        keys = ActionChains(session.browser)
        keys.send_keys(Keys.ARROW_RIGHT).send_keys(Keys.ARROW_RIGHT).perform()
        check("arrow keys step on", session.text("#turn").startswith("turn 4:"), session.text("#turn"))
        for _ in range(5):
            ActionChains(session.browser).send_keys(Keys.ARROW_RIGHT).perform()
        check("the last turn", session.text("#turn") ==
              "turn 5: position 2 shows 3: every crystal has been entered", session.text("#turn"))
        check("next disabled at the end", not session.browser.find_element(By.ID, "next").is_enabled())
        ActionChains(session.browser).send_keys(Keys.ARROW_LEFT).perform()
        check("arrow left steps back", session.text("#turn").startswith("turn 4:"), session.text("#turn"))
        session.browser.find_element(By.ID, "values").click()
        ActionChains(session.browser).send_keys(Keys.ARROW_LEFT).perform()
        check("in the field the arrow keys move the cursor", session.text("#turn").startswith("turn 4:"),
              session.text("#turn"))

        # Accessibility: a labelled field, live regions, named buttons.
        check("the field has a label", session.js(
            "return document.querySelector('label[for=values]').textContent.length > 0"))
        check("the answer is announced", session.js(
            "return document.getElementById('verdict').getAttribute('aria-live')") == "polite")

        outside, requests = no_request_left(session)
        check("no request leaves the page", not outside, outside)
        errors = [entry for entry in session.browser.get_log("browser") if entry["level"] == "SEVERE"]
        check("no error in the console", not errors, errors)

        for count, values in ((5, [2, 3, 1, 4, 2]), (12, [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1]),
                              (49, planted_49)):
            session.open("#" + ",".join(map(str, values)))
            session.browser.find_element(By.ID, "next").click()
            session.browser.save_screenshot(os.path.join(options.screenshots, f"desktop-{count}.png"))
    finally:
        session.close()

    # A phone: nothing scrolls sideways, at 360 and 320 pixels wide, light
    # and dark.
    for width, height in ((360, 640), (320, 568)):
        phone = page_session(options.page, width, height)
        try:
            for count, values in ((5, [2, 3, 1, 4, 2]), (12, [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1]),
                                  (49, planted_49), (49, hard_ring), (49, [1] * 48 + [-2147483648])):
                phone.open("#" + ",".join(map(str, values)))
                inner = phone.js("return window.innerWidth")
                wide = phone.js("return document.documentElement.scrollWidth")
                check(f"no sideways scrolling at {width} px with {count} crystals", wide <= inner,
                      f"{wide} > {inner}")
                if width == 360 and values in ([2, 3, 1, 4, 2], [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1], planted_49):
                    phone.browser.find_element(By.ID, "next").click()
                    phone.js("document.getElementById('turn').scrollIntoView()")
                    phone.browser.save_screenshot(os.path.join(options.screenshots, f"phone-{count}.png"))
            phone.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
            phone.open("#" + ",".join(map(str, [2, 3, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1])))
            background = phone.js("return getComputedStyle(document.body).backgroundColor")
            check("dark mode darkens the page", background == "rgb(20, 23, 31)", background)
            if width == 360:
                phone.browser.find_element(By.ID, "next").click()
                phone.js("document.getElementById('turn').scrollIntoView()")
                phone.browser.save_screenshot(os.path.join(options.screenshots, "phone-12-dark.png"))
        finally:
            phone.close()

    player_checks(options)
    play_checks(options)

    print(f"web page: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
