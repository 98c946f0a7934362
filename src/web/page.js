// The page: reads the field as the user types, asks the search compiled to
// WebAssembly, and shows the walk as a line, in words turn by turn, and on
// the ring, which follows the walk one jump at a time. The address holds
// the ring, so it can be bookmarked and shared.
"use strict";
(function () {
  const field = document.getElementById("values");
  const message = document.getElementById("message");
  const verdict = document.getElementById("verdict");
  const walk = document.getElementById("walk");
  const copy = document.getElementById("copy");
  const bar = document.getElementById("turn-bar");
  const back = document.getElementById("back");
  const next = document.getElementById("next");
  const turn_words = document.getElementById("turn");
  const holder = document.getElementById("ring-holder");
  const legend = document.getElementById("legend");
  const view_options = document.getElementById("view-options");
  const show_all = document.getElementById("show-all");
  const show_order = document.getElementById("show-order");
  const play_switch = document.getElementById("play");
  const play_bar = document.getElementById("play-bar");
  const play_status = document.getElementById("play-status");
  const hint_words = document.getElementById("hint-words");
  const new_size = document.getElementById("new-size");
  const new_seed = document.getElementById("new-seed");
  const unique = document.getElementById("unique");
  const seed_line = document.getElementById("seed-line");

  // Labels on the picture are never smaller than this on the screen.
  const smallest_label_px = 11;
  // How long typing may pause before a word still being typed counts as
  // done, and before the address is written.
  const typing_pause_ms = 1000;
  const address_pause_ms = 400;

  let search = null;
  let answer = null;
  let turn = 1;
  let address_written = null;
  let pending_timer = null;
  let address_timer = null;
  // Play: the positions entered so far, what the search says of them, and
  // how far the hint has been asked (0 none, 1 whether it can be
  // completed, 2 the next jump too).
  let playing = false;
  let played = [];
  let play = null;
  let hint_level = 0;
  let ring_seed = "";

  // The search's entries take text with its length (a NUL is a character
  // like any other) and give their answer as JSON.
  function with_text(texts, call) {
    const pointers = texts.map(function (text) {
      const length = search.lengthBytesUTF8(text);
      const pointer = search._malloc(length + 1);
      search.stringToUTF8(text, pointer, length + 1);
      return [pointer, length];
    });
    const json = search.UTF8ToString(call(pointers));
    pointers.forEach(function (pointer) { search._free(pointer[0]); });
    return JSON.parse(json);
  }

  function ask(text) {
    return with_text([text], function (p) { return search._crystal_answer(p[0][0], p[0][1]); });
  }

  function ask_play(text, walk_text) {
    return with_text([text, walk_text], function (p) {
      return search._crystal_play(p[0][0], p[0][1], p[1][0], p[1][1]);
    });
  }

  function turns() {
    return answer && answer.walk ? answer.walk.length : 0;
  }

  // The legend names the marks the picture shows now, and only those.
  function legend_text() {
    if (playing) {
      return play && play.values ? "Each crystal shows its value; its position stands outside the " +
        "ring, position 1 at the top and clockwise. The crystals ringed in green are those you " +
        "may tap next; the orange one is where you stand, and the crystals you have entered " +
        "show their turn inside the ring. A hint rings the next crystal of a walk in orange " +
        "dashes." : "";
    }
    if (!answer || answer.values.length === 0) {
      return "";
    }
    const parts = ["Each crystal shows its value; its position stands outside the ring, " +
                   "position 1 at the top and clockwise."];
    if (turns() > 0) {
      parts.push("The green ring marks the start, orange the crystal the walk stands on, " +
                 "and the crystal ringed in dashes is the one to jump to next.");
      parts.push(show_all.checked
        ? "Every jump is drawn: those already made faint, the current one bold orange, " +
          "those to come blue."
        : "Jumps already made are drawn faint, the current one bold orange; later jumps " +
          "are not drawn.");
      parts.push(show_order.checked
        ? "The number inside the ring by each crystal is the turn on which the walk enters it."
        : "The number inside the ring by a crystal already entered is its turn.");
      parts.push("Tap a crystal to go to its turn.");
    }
    return parts.join(" ");
  }

  // The ring played by hand: the walk so far, the crystals that may be
  // tapped, and the words.
  function show_play() {
    play = ask_play(field.value, played.join(","));
    played = play.played;
    bar.hidden = true;
    view_options.hidden = true;
    legend.textContent = legend_text();
    play_bar.hidden = !play.values;
    if (!play.values) {
      return;
    }
    holder.innerHTML = play.svg;  // drawn by the search's own code from numbers alone
    const svg = holder.querySelector("svg");
    svg.classList.add("playing");
    const length = played.length;
    svg.querySelectorAll(".crystal").forEach(function (crystal) {
      const position = Number(crystal.getAttribute("data-position"));
      const crystal_turn = Number(crystal.getAttribute("data-turn"));
      const is_target = play.targets.indexOf(position) >= 0;
      crystal.classList.toggle("target", is_target);
      crystal.classList.toggle("current", crystal_turn === length && length > 0);
      crystal.classList.toggle("entered", crystal_turn > 0);
      crystal.classList.toggle("done", crystal_turn > 0 && crystal_turn < length);
      crystal.classList.toggle("hinted", hint_level >= 2 && position === play.next);
      if (is_target) {
        crystal.setAttribute("tabindex", "0");
        crystal.setAttribute("role", "button");
        crystal.setAttribute("aria-label", crystal.querySelector("title").textContent);
      }
    });
    svg.querySelectorAll(".jump").forEach(function (jump) {
      const jump_turn = Number(jump.getAttribute("data-turn"));
      jump.classList.toggle("past", jump_turn < length - 1);
      jump.classList.toggle("current", jump_turn === length - 1);
    });
    fit_labels();
    play_status.textContent = play.status;
    hint_words.textContent = hint_level === 0 ? ""
      : hint_level === 1 ? play.hint : (play.hint + " " + play.next_words).trim();
    document.getElementById("undo").disabled = length === 0;
    document.getElementById("restart").disabled = length === 0;
  }

  function take_turn(position) {
    if (!play || play.targets.indexOf(position) < 0) {
      return;  // only the crystals the rule allows are taken
    }
    // Chosen with the keyboard: the focus moves on to the next crystal
    // offered, since the picture is drawn anew.
    const by_keyboard = holder.contains(document.activeElement);
    played.push(position);
    hint_level = 0;
    show_play();
    write_address();
    const offered = holder.querySelector(".crystal.target");
    if (by_keyboard && offered) {
      offered.focus();
    }
  }

  function show_turn() {
    const svg = holder.querySelector("svg");
    const count = turns();
    bar.hidden = count === 0;
    view_options.hidden = count === 0;
    legend.textContent = legend_text();
    if (count === 0) {
      turn_words.textContent = "";
      return;
    }
    back.disabled = turn <= 1;
    next.disabled = turn >= count;
    turn_words.textContent = "turn " + turn + ": " + answer.steps[turn - 1];
    if (!svg) {
      return;
    }
    svg.classList.toggle("show-all", show_all.checked);
    svg.classList.toggle("show-order", show_order.checked);
    svg.querySelectorAll(".crystal").forEach(function (crystal) {
      const crystal_turn = Number(crystal.getAttribute("data-turn"));
      crystal.classList.toggle("current", crystal_turn === turn);
      crystal.classList.toggle("done", crystal_turn < turn);
      crystal.classList.toggle("entered", crystal_turn <= turn);
      crystal.classList.toggle("next", crystal_turn === turn + 1);
    });
    svg.querySelectorAll(".jump").forEach(function (jump) {
      const jump_turn = Number(jump.getAttribute("data-turn"));
      jump.classList.toggle("past", jump_turn < turn);
      jump.classList.toggle("current", jump_turn === turn);
      jump.classList.toggle("later", jump_turn > turn);
    });
  }

  // Sizes the picture's labels for the screen: at least smallest_label_px,
  // and each value inside its circle, squeezed sideways when it is long and
  // cut short with an ellipsis (whole in the crystal's title) when even
  // that would not do.
  function fit_labels() {
    const svg = holder.querySelector("svg");
    if (!svg) {
      return;
    }
    const width = svg.getBoundingClientRect().width;
    if (width === 0) {
      return;
    }
    const units_per_px = 400 / width;
    const smallest = smallest_label_px * units_per_px;
    svg.querySelectorAll("text").forEach(function (label) {
      if (!label.hasAttribute("data-size")) {
        label.setAttribute("data-size", label.getAttribute("font-size"));
        label.setAttribute("data-text", label.textContent);
      }
      const size = Math.max(Number(label.getAttribute("data-size")), smallest);
      label.setAttribute("font-size", (Math.ceil(size * 10) / 10).toFixed(1));
      label.textContent = label.getAttribute("data-text");
      label.removeAttribute("textLength");
      label.removeAttribute("lengthAdjust");
    });
    svg.querySelectorAll(".crystal").forEach(function (crystal) {
      const stone = crystal.querySelector(".stone");
      const value = crystal.querySelector(".value");
      const room = 2 * Number(stone.getAttribute("r")) * 0.86;
      let length = value.getComputedTextLength();
      if (length <= room) {
        return;
      }
      if (length * 0.6 > room) {
        const text = value.getAttribute("data-text");
        value.textContent = text.slice(0, 2) + "\u2026";
        length = value.getComputedTextLength();
      }
      if (length > room) {
        value.setAttribute("textLength", room.toFixed(1));
        value.setAttribute("lengthAdjust", "spacingAndGlyphs");
      }
    });
  }

  function show_message(text) {
    message.textContent = text;
    field.setAttribute("aria-invalid", text ? "true" : "false");
  }

  function show(text) {
    // Typed before the search has loaded: it answers once it has.
    if (!search) {
      return;
    }
    const asked = ask(text);
    clearTimeout(pending_timer);
    // A sign alone at the end, with the cursor after it, is a number still
    // being typed: the answer before it stays until the user moves on.
    if (asked.unfinished && document.activeElement === field &&
        field.selectionStart === field.value.length) {
      pending_timer = setTimeout(function () { show(field.value + " "); }, typing_pause_ms);
      return;
    }
    answer = asked;
    turn = 1;
    document.body.classList.toggle("has-ring", answer.values.length > 0);
    if (playing) {
      show_message(answer.message);
      if (answer.message || answer.values.length === 0) {
        holder.innerHTML = "";
        play = null;
        play_bar.hidden = true;
        legend.textContent = "";
        return;
      }
      show_play();
      return;
    }
    play_bar.hidden = true;
    show_message(answer.message);
    walk.textContent = answer.line;
    copy.hidden = !answer.walk;
    document.body.classList.toggle("has-ring", answer.values.length > 0);
    holder.innerHTML = answer.svg || "";  // drawn by the search's own code from numbers alone
    if (answer.message) {
      verdict.textContent = "Mend the numbers to see a walk.";
    } else if (answer.values.length === 0) {
      verdict.textContent = "Type the numbers to see a walk.";
    } else if (!answer.walk) {
      verdict.textContent = "There is no walk: " + answer.why + ".";
    } else {
      verdict.textContent = "A walk through all " + answer.values.length + " crystals, by position:";
    }
    fit_labels();
    show_turn();
  }

  // The address holds the words of the field, separated by commas.
  function write_address() {
    clearTimeout(address_timer);
    address_timer = null;
    const words = field.value.split(/[\s,\u3000\u3001\uff0c]+/).filter(function (word) { return word !== ""; });
    let address = "#" + words.map(encodeURIComponent).join(",");
    if (playing && address !== "#") {
      address += ";walk=" + played.join(",");
    }
    if (ring_seed && address !== "#") {
      address += ";seed=" + ring_seed;
    }
    address_written = address;
    if (location.hash === address || (address === "#" && location.hash === "")) {
      return;
    }
    try {
      history.replaceState(null, "", address === "#" ? location.pathname + location.search : address);
    } catch (error) {
      location.replace(address);
    }
  }

  // Written when typing pauses, so that fast typing never meets the
  // browser's limit on how often the address may change.
  function write_address_soon() {
    clearTimeout(address_timer);
    address_timer = setTimeout(write_address, address_pause_ms);
  }

  // The ring, then ";walk=" and the positions played, and ";seed=" and the
  // seed of a new ring, when there are.
  function read_address() {
    let text = location.hash.replace(/^#/, "");
    try {
      text = decodeURIComponent(text);
    } catch (error) {
      // A hand-typed address with a stray %: take it as it stands.
    }
    const parts = text.split(";");
    const read = {values: parts[0].split(",").filter(function (word) { return word !== ""; }).join(" "),
                  walk: null, seed: ""};
    parts.slice(1).forEach(function (part) {
      if (part.indexOf("walk=") === 0) {
        read.walk = part.slice(5).split(",").filter(function (word) { return word !== ""; })
          .map(Number);
      } else if (part.indexOf("seed=") === 0) {
        read.seed = part.slice(5);
      }
    });
    return read;
  }

  function open_address() {
    const read = read_address();
    field.value = read.values;
    ring_seed = read.seed;
    seed_line.textContent = seed_words();
    playing = read.walk !== null;
    play_switch.checked = playing;
    document.body.classList.toggle("playing", playing);
    played = read.walk || [];
    hint_level = 0;
    show(field.value);
  }

  function seed_words() {
    if (!ring_seed) {
      return "";
    }
    const count = field.value.split(/\s+/).filter(function (word) { return word !== ""; }).length;
    return "Ring from seed " + ring_seed + ": crystal-solve --generate " + count + " --seed " +
      ring_seed + (unique.checked ? " --unique" : "") + " makes it too.";
  }

  function new_ring() {
    const size = Math.min(Math.max(Math.round(Number(new_size.value)) || 12, 5), 49);
    new_size.value = size;
    let seed;
    const typed = new_seed.value.trim();
    if (/^[0-9]{1,20}$/.test(typed) && BigInt(typed) < (BigInt(1) << BigInt(64))) {
      seed = BigInt(typed);
    } else {
      const halves = new Uint32Array(2);
      crypto.getRandomValues(halves);
      seed = (BigInt(halves[0]) << BigInt(32)) | BigInt(halves[1]);
    }
    const made = JSON.parse(search.UTF8ToString(search._crystal_generate(
      size, Number(seed >> BigInt(32)), Number(seed & BigInt(0xffffffff)), unique.checked ? 1 : 0)));
    if (!made.found) {
      seed_line.textContent = made.exist
        ? "No ring of " + size + " crystals with exactly one walk came from seed " + made.seed +
          " in " + made.tries + " tries: try another seed."
        : "No ring of " + size + " crystals has exactly one walk: choose another size.";
      return;
    }
    field.value = made.values.join(" ");
    ring_seed = made.seed;
    seed_line.textContent = seed_words();
    played = [];
    hint_level = 0;
    show(field.value);
    write_address();
  }

  // Scrolls, when it must, so that the current crystal stands on the
  // screen above the bar of buttons.
  function keep_current_in_view() {
    const current = holder.querySelector(".crystal.current .stone");
    if (!current) {
      return;
    }
    const box = current.getBoundingClientRect();
    const margin = 8;
    const bottom = bar.hidden ? window.innerHeight : bar.getBoundingClientRect().top;
    if (box.bottom > bottom - margin) {
      window.scrollBy(0, box.bottom - bottom + margin + box.height);
    } else if (box.top < margin) {
      window.scrollBy(0, box.top - margin - box.height);
    }
  }

  function go_to(wanted) {
    if (turns() === 0) {
      return;
    }
    turn = Math.min(Math.max(wanted, 1), turns());
    show_turn();
    keep_current_in_view();
  }

  field.addEventListener("input", function () {
    // Another ring: the walk played and the seed belong to the old one.
    played = [];
    hint_level = 0;
    ring_seed = "";
    seed_line.textContent = "";
    show(field.value);
    write_address_soon();
  });
  field.addEventListener("blur", function () {
    show(field.value);
    write_address();
  });
  document.getElementById("ring-form").addEventListener("submit", function (event) {
    event.preventDefault();
    show(field.value + " ");  // Enter: the last word is done
    write_address();
  });
  window.addEventListener("hashchange", function () {
    if (location.hash === address_written) {
      return;
    }
    open_address();
    keep_current_in_view();
  });
  window.addEventListener("resize", fit_labels);
  back.addEventListener("click", function () { go_to(turn - 1); });
  next.addEventListener("click", function () { go_to(turn + 1); });
  show_all.addEventListener("change", show_turn);
  show_order.addEventListener("change", show_turn);
  holder.addEventListener("click", function (event) {
    if (playing) {
      const tapped = event.target.closest ? event.target.closest(".crystal") : null;
      if (tapped) {
        take_turn(Number(tapped.getAttribute("data-position")));
      }
      return;
    }
    const crystal = event.target.closest ? event.target.closest(".crystal[data-turn]") : null;
    if (crystal) {
      go_to(Number(crystal.getAttribute("data-turn")));
    }
  });
  holder.addEventListener("keydown", function (event) {
    const crystal = event.target.closest ? event.target.closest(".crystal.target") : null;
    if (playing && crystal && (event.key === "Enter" || event.key === " ")) {
      event.preventDefault();
      take_turn(Number(crystal.getAttribute("data-position")));
    }
  });
  play_switch.addEventListener("change", function () {
    // Answer and play share the ring; only the picture and the bar change.
    playing = play_switch.checked;
    document.body.classList.toggle("playing", playing);
    played = [];
    hint_level = 0;
    show(field.value);
    write_address();
  });
  document.getElementById("undo").addEventListener("click", function () {
    played.pop();
    hint_level = 0;
    show_play();
    write_address();
  });
  document.getElementById("restart").addEventListener("click", function () {
    played = [];
    hint_level = 0;
    show_play();
    write_address();
  });
  document.getElementById("hint").addEventListener("click", function () {
    hint_level = Math.min(hint_level + 1, 2);
    show_play();
  });
  document.getElementById("new-ring").addEventListener("click", new_ring);
  document.addEventListener("keydown", function (event) {
    // Where text is typed the keys move the cursor; Up, Down, Page Up, Page
    // Down and Space scroll the page, as on any page.
    const typing = event.target === field || event.target === new_seed || event.target === new_size;
    if (playing || typing || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    const moves = {ArrowRight: turn + 1, ArrowLeft: turn - 1, Home: 1, End: turns()};
    if (Object.prototype.hasOwnProperty.call(moves, event.key) && turns() > 0) {
      go_to(moves[event.key]);
      event.preventDefault();
    }
  });
  copy.addEventListener("click", function () {
    const text = walk.textContent;
    const copied = function () { copy.textContent = "Copied"; };
    const by_selection = function () {
      const range = document.createRange();
      range.selectNodeContents(walk);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      if (document.execCommand("copy")) {
        copied();
      }
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(copied, by_selection);
    } else {
      by_selection();
    }
    setTimeout(function () { copy.textContent = "Copy"; }, 1500);
  });

  Promise.resolve(create_crystal_search()).then(function (module) {
    search = module;
    if (location.hash.length > 1) {
      open_address();
    } else {
      show(field.value);
    }
    keep_current_in_view();
    document.body.setAttribute("data-ready", "true");
  });
})();
