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

  // The search's one entry takes the field's text, with its length, and
  // gives the whole answer as JSON.
  function ask(text) {
    const length = search.lengthBytesUTF8(text);
    const pointer = search._malloc(length + 1);
    search.stringToUTF8(text, pointer, length + 1);
    const json = search.UTF8ToString(search._crystal_answer(pointer, length));
    search._free(pointer);
    return JSON.parse(json);
  }

  function turns() {
    return answer && answer.walk ? answer.walk.length : 0;
  }

  // The legend names the marks the picture shows now, and only those.
  function legend_text() {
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
    const address = "#" + words.map(encodeURIComponent).join(",");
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

  function read_address() {
    let text = location.hash.replace(/^#/, "");
    try {
      text = decodeURIComponent(text);
    } catch (error) {
      // A hand-typed address with a stray %: take it as it stands.
    }
    return text.split(",").filter(function (word) { return word !== ""; }).join(" ");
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
    field.value = read_address();
    show(field.value);
    keep_current_in_view();
  });
  window.addEventListener("resize", fit_labels);
  back.addEventListener("click", function () { go_to(turn - 1); });
  next.addEventListener("click", function () { go_to(turn + 1); });
  show_all.addEventListener("change", show_turn);
  show_order.addEventListener("change", show_turn);
  holder.addEventListener("click", function (event) {
    const crystal = event.target.closest ? event.target.closest(".crystal[data-turn]") : null;
    if (crystal) {
      go_to(Number(crystal.getAttribute("data-turn")));
    }
  });
  document.addEventListener("keydown", function (event) {
    // In the field the keys move the cursor; Up, Down, Page Up, Page Down
    // and Space scroll the page, as on any page.
    if (event.target === field || event.altKey || event.ctrlKey || event.metaKey) {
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
      field.value = read_address();
    }
    show(field.value);
    keep_current_in_view();
    document.body.setAttribute("data-ready", "true");
  });
})();
