'use strict';
// The bot's web page: signs in, shows the live feed and acts through the API.
(function () {
  const MaxShownLines = 2000;
  const $ = (id) => document.getElementById(id);
  const utf8 = new TextDecoder('utf-8');
  let feed = null;
  let received = 0;
  let retry = null;
  // Answers to actions come over the live feed, maybe before the action's own reply.
  const waiting = new Map();
  const early = new Map();

  function show(signedIn) {
    $('signin').hidden = signedIn;
    $('main').hidden = !signedIn;
    if (!signedIn) $('token').focus();
  }

  async function api(method, path, body) {
    const options = { method, headers: {}, credentials: 'same-origin' };
    if (body !== undefined) {
      options.headers['Content-Type'] = 'application/json';
      options.body = JSON.stringify(body);
    }
    const response = await fetch(path, options);
    let data = {};
    try { data = await response.json(); } catch (e) { data = {}; }
    if (response.status === 401) signedOut();
    return { status: response.status, ok: response.ok, data };
  }

  function signedOut() {
    closeFeed();
    show(false);
  }

  // --- the live feed ---
  function closeFeed() {
    clearTimeout(retry);
    if (feed) { feed.onclose = null; feed.close(); feed = null; }
  }

  async function openFeed() {
    closeFeed();
    const room = await api('GET', '/api/live');
    if (room.status === 503) { note('feed-note', room.data.error); retryLater(); return; }
    if (!room.ok) return;
    received = 0;
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    feed = new WebSocket(scheme + location.host + '/live');
    feed.binaryType = 'arraybuffer';
    feed.onmessage = (event) => {
      received += 1;
      take(JSON.parse(utf8.decode(event.data)));
      feed.send('ack ' + received);
    };
    feed.onclose = (event) => {
      feed = null;
      if (event.code === 1008) { signedOut(); return; }
      note('feed-note', event.code === 4503 ? 'The page has all the viewers it takes; trying again.' : 'The live feed was cut; reconnecting.');
      retryLater();
    };
    feed.onopen = () => note('feed-note', '');
  }

  function retryLater() {
    clearTimeout(retry);
    retry = setTimeout(openFeed, 3000);
  }

  function take(message) {
    switch (message.t) {
      case 'hello':
        $('log').textContent = '';
        addLines(message.lines);
        showUsers(message.users);
        showState(message.state);
        break;
      case 'lines': addLines(message.lines); break;
      case 'users': showUsers(message.users); break;
      case 'state': showState(message.state); break;
      case 'cut': addNote(message.dropped + ' lines were left out while this page fell behind.'); break;
      case 'answer': answered(message); break;
    }
  }

  function addLines(lines) {
    const log = $('log');
    const atEnd = log.scrollHeight - log.scrollTop - log.clientHeight < 30;
    const fragment = document.createDocumentFragment();
    for (const [time, runs] of lines) {
      const div = document.createElement('div');
      const stamp = document.createElement('span');
      stamp.className = 'time';
      stamp.textContent = '[' + time + '] ';
      div.appendChild(stamp);
      for (const [text, color] of runs) {
        const span = document.createElement('span');
        span.textContent = text;
        span.style.color = color;
        div.appendChild(span);
      }
      fragment.appendChild(div);
    }
    log.appendChild(fragment);
    trimAndFollow(log, atEnd);
  }

  function addNote(text) {
    const log = $('log');
    const atEnd = log.scrollHeight - log.scrollTop - log.clientHeight < 30;
    const div = document.createElement('div');
    div.className = 'cut';
    div.textContent = text;
    log.appendChild(div);
    trimAndFollow(log, atEnd);
  }

  function trimAndFollow(log, atEnd) {
    while (log.childElementCount > MaxShownLines) log.firstElementChild.remove();
    if (atEnd) log.scrollTop = log.scrollHeight;
  }

  function showUsers(users) {
    $('users-title').textContent = users.channel || '';
    const list = $('users');
    const fragment = document.createDocumentFragment();
    for (const [name, icon, color] of users.list) {
      const li = document.createElement('li');
      const img = document.createElement('img');
      img.src = '/icons/' + icon + '.png';
      img.alt = '';
      const span = document.createElement('span');
      span.textContent = name;
      span.style.color = color;
      li.append(img, span);
      fragment.appendChild(li);
    }
    list.replaceChildren(fragment);
  }

  function showState(state) {
    $('channel').textContent = state.channel ? 'Channel: ' + state.channel : 'No channel';
    const connection = $('connection');
    connection.textContent = state.connection + (state.name ? ' as ' + state.name : '');
    connection.className = state.connection === 'Disconnected' ? 'off' : 'on';
    $('uptime').textContent = state.uptime;
    $('waiting').textContent = state.waiting + ' waiting';
  }

  function answered(message) {
    const handler = waiting.get(message.id);
    if (handler) {
      waiting.delete(message.id);
      handler(message.lines.join('\n'));
      return;
    }
    early.set(message.id, message);
    if (early.size > 50) early.delete(early.keys().next().value);
  }

  function onAnswer(id, handler) {
    const message = early.get(id);
    if (message) {
      early.delete(id);
      handler(message.lines.join('\n'));
    } else {
      waiting.set(id, handler);
    }
  }

  function note(id, text) { $(id).textContent = text || ''; }

  // --- actions ---
  async function signIn(event) {
    event.preventDefault();
    const result = await api('POST', '/api/signin', { token: $('token').value.trim() });
    $('token').value = '';
    if (!result.ok) { note('signin-note', result.data.error || 'Sign-in failed.'); return; }
    note('signin-note', '');
    start();
  }

  async function send(event) {
    event.preventDefault();
    const line = $('line').value;
    if (!line) return;
    const result = await api('POST', '/api/send', { line });
    if (result.ok) { $('line').value = ''; note('send-note', ''); } else note('send-note', result.data.error);
  }

  async function menu(path) {
    const result = await api('POST', path);
    note('send-note', result.ok ? '' : result.data.error);
  }

  async function signOut() {
    await api('POST', '/api/signout');
    signedOut();
  }

  async function loadLists() {
    const result = await api('GET', '/api/lists');
    if (!result.ok) return;
    const box = $('lists');
    box.replaceChildren(...result.data.lists.map(listBox));
  }

  const hints = { users: 'name', access: 'name level (1-99)', bans: 'pattern [reason]', safe: 'pattern', phrases: 'phrase',
    answers: 'word level text', triggers: 'pattern => answer' };

  function listBox(list) {
    const section = document.createElement('section');
    section.className = 'list';
    section.dataset.list = list.key;
    const title = document.createElement('h2');
    title.textContent = list.file;
    const ul = document.createElement('ul');
    for (const entry of list.entries) {
      const li = document.createElement('li');
      const span = document.createElement('span');
      span.textContent = entry;
      li.append(span);
      ul.appendChild(li);
      if (list.readOnly) continue;
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.addEventListener('click', () => change(list.key, 'remove', entry));
      li.append(remove);
    }
    section.append(title, ul);
    if (list.readOnly) return section;
    const form = document.createElement('form');
    const input = document.createElement('input');
    input.placeholder = hints[list.key] || '';
    input.name = 'entry';
    const add = document.createElement('button');
    add.type = 'submit';
    add.textContent = 'Add';
    form.append(input, add);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      if (input.value.trim()) change(list.key, 'add', input.value.trim());
    });
    section.append(form);
    return section;
  }

  async function change(key, what, entry) {
    const result = await api('POST', '/api/lists/' + key + '/' + what, { entry });
    if (!result.ok) { note('lists-note', result.data.error); return; }
    onAnswer(result.data.id, (text) => {
      note('lists-note', text || 'Done.');
      loadLists();
    });
  }

  async function seen(event) {
    event.preventDefault();
    const name = $('seen-name').value.trim();
    if (!name) return;
    const result = await api('GET', '/api/seen?name=' + encodeURIComponent(name));
    $('seen-answer').textContent = result.ok ? result.data.answer : result.data.error;
  }

  let statCharts = [];

  function fillChoice(select, items, chosen) {
    const kept = select.value || chosen;
    select.replaceChildren(...items.map(([value, text]) => {
      const option = document.createElement('option');
      option.value = value;
      option.textContent = text;
      return option;
    }));
    if (items.some(([value]) => value === kept)) select.value = kept;
  }

  async function loadStats() {
    const result = await api('GET', '/api/stats');
    document.querySelector('[data-tab="stats"]').hidden = !result.ok;
    if (!result.ok) return;
    statCharts = result.data.charts;
    fillChoice($('stats-channel'), result.data.channels.map((name) => [name, name]), '');
    fillChoice($('stats-period'), result.data.periods.map((p) => [p.key, p.name]), 'month');
    showCharts();
  }

  // Each chart is a picture the bot draws; a new query string draws it afresh.
  function showCharts() {
    const channel = $('stats-channel').value;
    note('stats-note', channel ? '' : 'Nothing is counted yet.');
    if (!channel) { $('charts').replaceChildren(); return; }
    const query = '?channel=' + encodeURIComponent(channel) + '&period=' + $('stats-period').value + '&at=' + Date.now();
    $('charts').replaceChildren(...statCharts.map((chart) => {
      const img = document.createElement('img');
      img.alt = chart.title;
      img.dataset.chart = chart.key;
      img.src = '/api/stats/' + chart.key + query;
      return img;
    }));
  }

  function chooseTab(name) {
    for (const tab of document.querySelectorAll('.tab')) tab.setAttribute('aria-selected', String(tab.dataset.tab === name));
    for (const page of document.querySelectorAll('.page')) page.hidden = page.id !== 'tab-' + name;
    if (name === 'lists') loadLists();
    if (name === 'stats') loadStats();
  }

  async function start() {
    const state = await api('GET', '/api/state');
    if (!state.ok) return;
    show(true);
    showState(state.data.state);
    showUsers(state.data.users);
    openFeed();
    loadStats();
  }

  document.addEventListener('DOMContentLoaded', () => {
    $('signin-form').addEventListener('submit', signIn);
    $('send-form').addEventListener('submit', send);
    $('seen-form').addEventListener('submit', seen);
    $('connect').addEventListener('click', () => menu('/api/connect'));
    $('disconnect').addEventListener('click', () => menu('/api/disconnect'));
    $('reconnect').addEventListener('click', () => menu('/api/reconnect'));
    $('signout').addEventListener('click', signOut);
    for (const tab of document.querySelectorAll('.tab')) tab.addEventListener('click', () => chooseTab(tab.dataset.tab));
    $('stats-channel').addEventListener('change', showCharts);
    $('stats-period').addEventListener('change', showCharts);
    start();
  });
})();
