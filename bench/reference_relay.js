// Reference relay for bench/relay.cpp: the two connections of one path are partners, and
// every frame goes to the partner unchanged, without any check. Loopback only.
const { WebSocketServer } = require('ws');

const port = Number(process.argv[2]);
const rooms = new Map();
const server = new WebSocketServer({ host: '127.0.0.1', port, perMessageDeflate: false });

server.on('connection', (socket, request) => {
  const seats = rooms.get(request.url) || [];
  seats.push(socket);
  rooms.set(request.url, seats);
  socket.on('message', (data, isBinary) => {
    const partner = seats.find((seat) => seat !== socket);
    if (partner && partner.readyState === partner.OPEN) partner.send(data, { binary: isBinary });
  });
  socket.on('close', () => seats.splice(seats.indexOf(socket), 1));
});
server.on('listening', () => console.log('REFERENCE_READY'));
