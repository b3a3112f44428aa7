// !quote [number] -- says a quote from the channel's quote book.
// !addquote text  -- adds one (level 20 and up).
// !delquote number -- takes one out (level 70 and up).
//
// The book is kept with bot.store, in scripts/quotes.store.json beside this
// file, so it outlives a restart. A store holds at most 1 MiB: a set beyond
// that throws, and the book stays as it was.

function book() {
    return bot.store.get("quotes") || [];
}

bot.command("quote", 0, function (speaker, args, reply) {
    var quotes = book();
    if (quotes.length === 0) {
        reply("The quote book is empty. Add one with !addquote.");
        return;
    }
    var wanted = parseInt(args, 10);
    var index = wanted >= 1 && wanted <= quotes.length ? wanted - 1 : Math.floor(Math.random() * quotes.length);
    reply("Quote " + (index + 1) + " of " + quotes.length + ": " + quotes[index].text);
});

bot.command("addquote", 20, function (speaker, args, reply) {
    var text = args.trim();
    if (text === "") {
        reply("Add a quote like this: !addquote <text>");
        return;
    }
    var quotes = book();
    quotes.push({ text: text, by: speaker, when: Date.now() });
    try {
        bot.store.set("quotes", quotes);
        reply("Added quote " + quotes.length + ".");
    } catch (e) {
        reply("The quote book is full.");
    }
});

bot.command("delquote", 70, function (speaker, args, reply) {
    var quotes = book();
    var number = parseInt(args, 10);
    if (!(number >= 1 && number <= quotes.length)) {
        reply("No quote " + args.trim() + ".");
        return;
    }
    quotes.splice(number - 1, 1);
    bot.store.set("quotes", quotes);
    reply("Removed quote " + number + ".");
});
