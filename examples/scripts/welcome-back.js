// Greets a user who comes back after a while with the time since he was
// last seen ("Welcome back, bob! Last seen 3 days ago in Clan Home.").
//
// bot.seen(name) gives what !seen knows -- { name, channel, when } or null.
// By the time a join reaches scripts the bot has already noted the join
// itself, so the script remembers, on each leave, when and where the user
// was last seen, and reads that back on his return.

var AT_LEAST_MINUTES = 30; // no greeting for a quick reconnect

function ago(ms) {
    var minutes = Math.floor(ms / 60000);
    if (minutes < 60) return minutes + (minutes === 1 ? " minute" : " minutes");
    var hours = Math.floor(minutes / 60);
    if (hours < 48) return hours + (hours === 1 ? " hour" : " hours");
    var days = Math.floor(hours / 24);
    return days + " days";
}

bot.on("leave", function (name) {
    var seen = bot.seen(name);
    if (!seen)
        return;
    try {
        bot.store.set(name.toLowerCase(), { when: seen.when.getTime(), channel: seen.channel });
    } catch (e) {
        bot.log("welcome-back.js: the store is full; " + name + " is not remembered.");
    }
});

bot.on("join", function (name) {
    var last = bot.store.get(name.toLowerCase());
    if (!last)
        return;
    var away = Date.now() - last.when;
    if (away >= AT_LEAST_MINUTES * 60000)
        bot.say("Welcome back, " + name + "! Last seen " + ago(away) + " ago in " + last.channel + ".");
});
