// The navigation library in the browser: Recast/Detour compiled to its own WebAssembly module
// (the npm package @recast-navigation/wasm), reached through its JavaScript API. The game's
// module calls the functions below (platform/navigation/WebBackend.cpp); the navigation module
// is loaded before the game starts (web/navigation-loader.js) and waits in Module.recast.
// Each navigation system of the game owns one entry of $archerNav.meshes, known by its handle.

mergeInto(LibraryManager.library, {
  $archerNav: {
    meshes: {},
    next: 1,
    kWalkable: 1,
    kExtents: [2.0, 4.0, 2.0],
    R: function () {
      if (!Module.recast) throw new Error('the navigation module was not loaded');
      return Module.recast;
    },
    ok: function (status) { return (status & 0x40000000) !== 0; },
    floats: function (ptr, count) { return Array.from(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count)); },
    free: function (m) {
      var R = archerNav.R();
      if (m.crowd) R.destroy(m.crowd);
      if (m.query) m.query.destroy();
      if (m.mesh) m.mesh.destroy();
      m.crowd = m.query = m.mesh = null;
    },
    // Nearest point of the reachable mesh: {ref, p} or null.
    nearest: function (m, p) {
      var R = archerNav.R();
      var ref = new R.UnsignedIntRef(), pt = new R.Vec3(), over = new R.BoolRef();
      var st = m.query.findNearestPoly(p, archerNav.kExtents, m.filter, ref, pt, over);
      var out = archerNav.ok(st) && ref.get_value() !== 0 ? { ref: ref.get_value(), p: [pt.get_x(), pt.get_y(), pt.get_z()] } : null;
      R.destroy(ref); R.destroy(pt); R.destroy(over);
      return out;
    },
    // Keeps only the largest connected part of the mesh walkable: the tops and insides of
    // obstacles form islands that no agent could reach.
    dropIslands: function (m) {
      var R = archerNav.R();
      var tile = m.mesh.getTile(0);
      var n = tile.get_header().get_polyCount();
      var base = m.mesh.getPolyRefBase(tile);
      var salt = new R.UnsignedIntRef(), it = new R.UnsignedIntRef(), ip = new R.UnsignedIntRef();
      var component = new Int32Array(n).fill(-1), area = [];
      for (var start = 0; start < n; ++start) {
        if (component[start] >= 0) continue;
        var id = area.length;
        area.push(0);
        var open = [start];
        component[start] = id;
        while (open.length) {
          var i = open.shift();
          var poly = tile.get_polys(i);
          var v = function (k) { var at = poly.get_verts(k) * 3; return [tile.get_verts(at), tile.get_verts(at + 2)]; };
          for (var k = 2; k < poly.get_vertCount(); ++k) {
            var a = v(0), b = v(k - 1), c = v(k);
            area[id] += 0.5 * Math.abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
          }
          for (var l = poly.get_firstLink(); l !== 0xffffffff && l !== -1; l = tile.get_links(l).get_next()) {
            m.mesh.decodePolyId(tile.get_links(l).get_ref(), salt, it, ip);
            var j = ip.get_value();
            if (j >= 0 && j < n && component[j] < 0) { component[j] = id; open.push(j); }
          }
        }
      }
      var keep = 0;
      for (var q = 1; q < area.length; ++q) if (area[q] > area[keep]) keep = q;
      for (var p = 0; p < n; ++p) m.mesh.setPolyFlags(base + p, component[p] === keep ? archerNav.kWalkable : 0);
      R.destroy(salt); R.destroy(it); R.destroy(ip);
    },
    // The Detour data of the last few builds, with the triangles and settings they came from: a
    // fight reloads its scene and builds the same arena's mesh again, the same bytes each time.
    kept: [],
    same: function (a, b) {
      if (a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
      return true;
    },
    keptData: function (verts, tris, s) {
      for (var i = 0; i < archerNav.kept.length; ++i) {
        var k = archerNav.kept[i];
        if (!archerNav.same(k.s, s) || !archerNav.same(k.tris, tris) || !archerNav.same(k.verts, verts)) continue;
        archerNav.kept.splice(i, 1);
        archerNav.kept.unshift(k);
        var data = new (archerNav.R().UnsignedCharArray)();
        data.copy(k.bytes, k.bytes.length);
        return { data: data, polyCount: k.polyCount };
      }
      return null;
    },
    keep: function (verts, tris, s, made) {
      var n = made.data.get_size(), bytes = new Array(n);
      for (var i = 0; i < n; ++i) bytes[i] = made.data.get(i);
      if (archerNav.kept.length === 8) archerNav.kept.pop();
      archerNav.kept.unshift({ verts: verts, tris: tris, s: s, bytes: bytes, polyCount: made.polyCount });
    },
    // The mesh, its query and an empty crowd from Detour data; true on success.
    build: function (m, verts, tris, s) {
      var R = archerNav.R();
      var made = archerNav.keptData(verts, tris, s);
      if (!made) {
        made = archerNav.meshData(verts, tris, s);
        if (!made) return false;
        archerNav.keep(verts, tris, s, made);
      }
      m.mesh = new R.NavMesh();
      m.query = new R.NavMeshQuery();
      m.crowd = new R.dtCrowd();
      if (!m.mesh.initSolo(made.data) || !archerNav.ok(m.query.init(m.mesh, 4096)) ||
          !m.crowd.init(256, 0.7, m.mesh.getNavMesh())) {  // the native kCrowdAgentRadius
        archerNav.free(m);
        return false;
      }
      // Light obstacle avoidance: enough for warriors converging on one boss.
      var avoid = m.crowd.getObstacleAvoidanceParams(0);
      avoid.set_velBias(0.5);
      avoid.set_adaptiveDivs(5);
      avoid.set_adaptiveRings(2);
      avoid.set_adaptiveDepth(1);
      m.crowd.setObstacleAvoidanceParams(0, avoid);
      archerNav.dropIslands(m);
      m.polyCount = made.polyCount;
      return true;
    },
    // Recast's build of the triangles into Detour data: {data, polyCount}, or null.
    meshData: function (verts, tris, s) {
      var R = archerNav.R(), rc = new R.Recast(), ctx = new R.rcContext();
      var cs = s[0], ch = s[1], agentHeight = s[2], agentRadius = s[3], agentClimb = s[4], maxSlope = s[5];
      var walkableHeight = Math.ceil(agentHeight / ch), walkableClimb = Math.floor(agentClimb / ch);
      var walkableRadius = Math.ceil(agentRadius / cs);
      var nv = verts.length / 3, nt = tris.length / 3;
      var fv = new R.FloatArray(); fv.copy(verts, verts.length);
      var it = new R.IntArray(); it.copy(tris, tris.length);
      var areas = new R.UnsignedCharArray(); areas.resize(nt);
      for (var a = 0; a < nt; ++a) areas.set(a, 0);
      var bounds = rc.calcBounds(fv, nv);
      var bmin = [bounds.get_bmin(0), bounds.get_bmin(1), bounds.get_bmin(2)];
      var bmax = [bounds.get_bmax(0), bounds.get_bmax(1), bounds.get_bmax(2)];
      var grid = rc.calcGridSize(bmin, bmax, cs);
      var solid = rc.allocHeightfield(), chf = rc.allocCompactHeightfield(), cset = rc.allocContourSet();
      var pmesh = rc.allocPolyMesh(), dmesh = rc.allocPolyMeshDetail();
      try {
        if (!rc.createHeightfield(ctx, solid, grid.get_width(), grid.get_height(), bmin, bmax, cs, ch)) return null;
        rc.markWalkableTriangles(ctx, maxSlope, fv, nv, it, nt, areas);
        if (!rc.rasterizeTriangles(ctx, fv, nv, it, areas, nt, solid, walkableClimb)) return null;
        rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, solid);
        rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, solid);
        rc.filterWalkableLowHeightSpans(ctx, walkableHeight, solid);
        if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, solid, chf)) return null;
        if (!rc.erodeWalkableArea(ctx, walkableRadius, chf)) return null;
        if (!rc.buildDistanceField(ctx, chf)) return null;
        if (!rc.buildRegions(ctx, chf, 0, 8 * 8, 20 * 20)) return null;
        // Walls tessellated as Recast's default build does.
        if (!rc.buildContours(ctx, chf, 1.3, Math.floor(12.0 / cs), cset, R.RC_CONTOUR_TESS_WALL_EDGES)) return null;
        if (!rc.buildPolyMesh(ctx, cset, 6, pmesh)) return null;
        if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, 6.0 * cs, ch, dmesh)) return null;
        var npolys = pmesh.get_npolys();
        if (npolys === 0) return null;
        // Detour skips polygons whose flags are 0; every walkable one starts as reachable.
        for (var i = 0; i < npolys; ++i) pmesh.set_flags(i, pmesh.get_areas(i) === 63 ? archerNav.kWalkable : 0);
        var params = new R.dtNavMeshCreateParams(), builder = new R.DetourNavMeshBuilder();
        builder.setPolyMeshCreateParams(params, pmesh);
        builder.setPolyMeshDetailCreateParams(params, dmesh);
        params.set_walkableHeight(agentHeight);
        params.set_walkableRadius(agentRadius);
        params.set_walkableClimb(agentClimb);
        for (var k = 0; k < 3; ++k) { params.set_bmin(k, pmesh.get_bmin(k)); params.set_bmax(k, pmesh.get_bmax(k)); }
        params.set_cs(cs);
        params.set_ch(ch);
        params.set_buildBvTree(true);
        var created = builder.createNavMeshData(params);
        if (!created.get_success()) return null;
        return { data: created.get_navMeshData(), polyCount: npolys };
      } finally {
        rc.freeHeightfield(solid); rc.freeCompactHeightfield(chf); rc.freeContourSet(cset);
        rc.freePolyMesh(pmesh); rc.freePolyMeshDetail(dmesh);
        fv.free(); it.free(); areas.free();
        R.destroy(fv); R.destroy(it); R.destroy(areas); R.destroy(ctx); R.destroy(rc);
      }
    },
    params: function (radius, height, acceleration, speed, avoids) {
      var R = archerNav.R(), p = new R.dtCrowdAgentParams();
      p.set_radius(radius);
      p.set_height(height);
      p.set_maxAcceleration(acceleration);
      p.set_maxSpeed(speed);
      p.set_collisionQueryRange(radius * 4.0);  // kCollisionQueryRadii
      p.set_separationWeight(2.0);
      // Anticipate turns, optimise the topology, avoid the others while on the way; as the native
      // crowd, no separation and no visibility shortcuts.
      p.set_updateFlags(1 | 16 | (avoids ? 2 : 0));
      p.set_obstacleAvoidanceType(0);
      p.set_queryFilterType(0);
      return p;
    },
  },

  archer_nav_create__deps: ['$archerNav'],
  archer_nav_create: function () {
    var R = archerNav.R(), id = archerNav.next++;
    var filter = new R.dtQueryFilter();
    filter.setIncludeFlags(archerNav.kWalkable);
    archerNav.meshes[id] = { filter: filter, mesh: null, query: null, crowd: null, polyCount: 0 };
    return id;
  },
  archer_nav_destroy__deps: ['$archerNav'],
  archer_nav_destroy: function (id) {
    var m = archerNav.meshes[id];
    archerNav.free(m);
    archerNav.R().destroy(m.filter);
    delete archerNav.meshes[id];
  },
  archer_nav_free__deps: ['$archerNav'],
  archer_nav_free: function (id) { archerNav.free(archerNav.meshes[id]); },
  archer_nav_build__deps: ['$archerNav'],
  archer_nav_build: function (id, verts, nverts, tris, ntris, settings) {
    var m = archerNav.meshes[id];
    archerNav.free(m);
    var v = archerNav.floats(verts, nverts * 3);
    var t = Array.from(HEAP32.subarray(tris >> 2, (tris >> 2) + ntris * 3));
    return archerNav.build(m, v, t, archerNav.floats(settings, 6)) ? m.polyCount : 0;
  },
  archer_nav_nearest__deps: ['$archerNav'],
  archer_nav_nearest: function (id, x, y, z, out) {
    var m = archerNav.meshes[id];
    var n = m.query ? archerNav.nearest(m, [x, y, z]) : null;
    if (!n) return 0;
    HEAPF32.set(n.p, out >> 2);
    return 1;
  },
  archer_nav_path_length__deps: ['$archerNav'],
  archer_nav_path_length: function (id, ax, ay, az, bx, by, bz) {
    var m = archerNav.meshes[id], R = archerNav.R();
    if (!m.query) return -1;
    var a = archerNav.nearest(m, [ax, ay, az]), b = archerNav.nearest(m, [bx, by, bz]);
    if (!a || !b) return -1;
    var path = new R.UnsignedIntArray(), straight = new R.FloatArray(), flags = new R.UnsignedCharArray();
    var refs = new R.UnsignedIntArray(), count = new R.IntRef();
    try {
      if (!archerNav.ok(m.query.findPath(a.ref, b.ref, a.p, b.p, m.filter, path, 256)) || path.get_size() === 0) return -1;
      m.query.findStraightPath(a.p, b.p, path, straight, flags, refs, count, 256, 0);
      var d = 0, ns = count.get_value();
      for (var i = 1; i < ns; ++i) {
        var dx = straight.get(i * 3) - straight.get(i * 3 - 3), dy = straight.get(i * 3 + 1) - straight.get(i * 3 - 2);
        var dz = straight.get(i * 3 + 2) - straight.get(i * 3 - 1);
        d += Math.sqrt(dx * dx + dy * dy + dz * dz);
      }
      return d;
    } finally {
      path.free(); straight.free(); flags.free(); refs.free();
      R.destroy(path); R.destroy(straight); R.destroy(flags); R.destroy(refs); R.destroy(count);
    }
  },
  archer_nav_add_agent__deps: ['$archerNav'],
  archer_nav_add_agent: function (id, x, y, z, radius, height, acceleration, speed, avoids) {
    var m = archerNav.meshes[id];
    if (!m.crowd) return -1;
    var p = archerNav.params(radius, height, acceleration, speed, avoids);
    var index = m.crowd.addAgent([x, y, z], p);
    archerNav.R().destroy(p);
    return index;
  },
  archer_nav_remove_agent__deps: ['$archerNav'],
  archer_nav_remove_agent: function (id, agent) {
    var m = archerNav.meshes[id];
    if (m.crowd) m.crowd.removeAgent(agent);
  },
  archer_nav_set_params__deps: ['$archerNav'],
  archer_nav_set_params: function (id, agent, radius, height, acceleration, speed, avoids) {
    var p = archerNav.params(radius, height, acceleration, speed, avoids);
    archerNav.meshes[id].crowd.updateAgentParameters(agent, p);
    archerNav.R().destroy(p);
  },
  archer_nav_request_move__deps: ['$archerNav'],
  archer_nav_request_move: function (id, agent, x, y, z) {
    var m = archerNav.meshes[id], n = archerNav.nearest(m, [x, y, z]);
    return n && m.crowd.requestMoveTarget(agent, n.ref, n.p) ? 1 : 0;
  },
  archer_nav_reset_move__deps: ['$archerNav'],
  archer_nav_reset_move: function (id, agent) { archerNav.meshes[id].crowd.resetMoveTarget(agent); },
  // As the desktop's: a held agent is left on an off-mesh link that plays no motion (this mesh has
  // none), where the crowd neither moves, steers nor pushes it, though others still meet it.
  archer_nav_hold_agent__deps: ['$archerNav'],
  archer_nav_hold_agent: function (id, agent, held) {
    var R = archerNav.R(), ag = archerNav.meshes[id].crowd.getEditableAgent(agent);
    if (ag.get_state() === R.DT_CROWDAGENT_STATE_INVALID) return;
    ag.set_state(held ? R.DT_CROWDAGENT_STATE_OFFMESH : R.DT_CROWDAGENT_STATE_WALKING);
    if (!held) return;
    for (var k = 0; k < 3; ++k) { ag.set_vel(k, 0); ag.set_dvel(k, 0); ag.set_nvel(k, 0); }
    ag.set_nneis(0);
    ag.set_ncorners(0);
  },
  archer_nav_place_agent__deps: ['$archerNav'],
  archer_nav_place_agent: function (id, agent, x, y, z, out) {
    var m = archerNav.meshes[id], n = archerNav.nearest(m, [x, y, z]);
    if (!n) return 0;
    var ag = m.crowd.getEditableAgent(agent);
    for (var k = 0; k < 3; ++k) { ag.set_npos(k, n.p[k]); ag.set_vel(k, 0); }
    ag.get_corridor().reset(n.ref, n.p);
    HEAPF32.set(n.p, out >> 2);
    return 1;
  },
  archer_nav_update__deps: ['$archerNav'],
  archer_nav_update: function (id, dt) {
    archerNav.meshes[id].crowd.update(dt, null);
  },
  // Position, velocity and (when asked for) the distance left to destination (dx, dy, dz) into
  // out[0..6].
  archer_nav_agent_state__deps: ['$archerNav'],
  archer_nav_agent_state: function (id, agent, dx, dy, dz, withRemaining, out) {
    var ag = archerNav.meshes[id].crowd.getAgent(agent), o = out >> 2;
    var pos = [ag.get_npos(0), ag.get_npos(1), ag.get_npos(2)];
    for (var k = 0; k < 3; ++k) { HEAPF32[o + k] = pos[k]; HEAPF32[o + 3 + k] = ag.get_vel(k); }
    HEAPF32[o + 6] = 0;
    if (!withRemaining) return;
    var dist = function (a, b) { return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); };
    var corner = function (i) { return [ag.get_cornerVerts(i * 3), ag.get_cornerVerts(i * 3 + 1), ag.get_cornerVerts(i * 3 + 2)]; };
    var n = ag.get_ncorners(), d;
    if (n === 0) {
      d = dist(pos, [ag.get_targetPos(0), ag.get_targetPos(1), ag.get_targetPos(2)]);
    } else {
      d = dist(pos, corner(0));
      for (var i = 1; i < n; ++i) d += dist(corner(i - 1), corner(i));
      // Not yet the path's end (DT_STRAIGHTPATH_END): straight on from the last corner.
      if (!(ag.get_cornerFlags(n - 1) & 2)) d += dist(corner(n - 1), [dx, ag.get_targetPos(1), dz]);
    }
    HEAPF32[o + 6] = d;
  },
});
